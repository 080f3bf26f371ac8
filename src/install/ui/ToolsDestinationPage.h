#pragma once

#include "install/ui/ExistingInstallPage.h"

namespace install::ui {

// "Destination Select" of the installation of the map-making tools alone into an existing game
// folder. It has no options: the tools are what it installs, so its required space never changes.
class ToolsDestinationPage : public ExistingInstallPage {
    Q_OBJECT
public:
    static constexpr const char* ACTION = "install Vorn II Map Making Tools";
    static constexpr const char* SPACE_LEAD = "Installing Map Making Tools update requires ";

    explicit ToolsDestinationPage(WizardPage* previousPage);
    ~ToolsDestinationPage() override;

    void activate(WizardHost& host) override;

    // The tools, into that game folder.
    static engine::InstallPlan planFor(const std::string& folder);

private:
    engine::InstallPlan planForFolder(const std::string& folder) const override;
};

} // namespace install::ui
