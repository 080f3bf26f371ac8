#pragma once

#include "install/engine/InstallPlan.h"
#include "install/ui/DestinationPage.h"

#include <optional>
#include <string>

namespace install::ui {

// A destination page whose chosen folder makes a plan: Continue checks the folder again and asks
// whether the plan may run, and the next page installs a plan built anew from the same folder, so
// that it holds what the page shows at that moment.
class PlannedDestinationPage : public DestinationPage {
    Q_OBJECT
public:
    // No without a folder or when the page refuses it; otherwise whether the plan for it may run.
    bool canContinue() override;
    // A new installation page with a plan built now, none without a folder.
    WizardPage* nextPage() override;

protected:
    using DestinationPage::DestinationPage;

    // The page's plan for the folder.
    virtual engine::InstallPlan planForFolder(const std::string& folder) const = 0;

private:
    // The chooser's folder, none while it has none.
    virtual const std::optional<std::string>& chosenFolder() const = 0;
    // The page's own checks of the folder before its plan is asked, each with its own message if any.
    virtual bool acceptsFolder(const std::string& folder) = 0;
};

} // namespace install::ui
