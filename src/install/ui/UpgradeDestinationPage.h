#pragma once

#include "install/ui/ExistingInstallPage.h"

class QCheckBox;

namespace install::ui {

// "Destination Select" of the upgrade of an existing installation to 1.8.0, with the option of the
// map-making tools.
class UpgradeDestinationPage : public ExistingInstallPage {
    Q_OBJECT
public:
    static constexpr const char* ACTION = "update Vorn II";
    static constexpr const char* SPACE_LEAD = "Installing the Vorn II 1.8.0 update requires ";

    explicit UpgradeDestinationPage(WizardPage* previousPage);
    ~UpgradeDestinationPage() override;

    void activate(WizardHost& host) override;

    // Follows the option, not the folder: no folder changes what the payloads need.
    void showRequiredSpace();

    // None before activation.
    QCheckBox* toolsCheckBox() const { return toolsCheckBox_; }

private:
    // An upgrade of that game folder, with the tools as the option stands at this moment.
    engine::InstallPlan planFor(const std::string& folder) const;
    engine::InstallPlan planForFolder(const std::string& folder) const override;

    QCheckBox* toolsCheckBox_ = nullptr;
};

} // namespace install::ui
