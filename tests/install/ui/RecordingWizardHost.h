#pragma once

#include "install/ui/WizardHost.h"

#include <optional>
#include <vector>

namespace testsupport {

// A wizard frame that only records what a page asks of it.
class RecordingWizardHost : public install::ui::WizardHost {
public:
    void setContinueText(const QString& text) override { continueText = text; }
    void setContinueEnabled(bool enabled) override { continueEnabled.push_back(enabled); }
    void setContinueDefault(bool isDefault) override { continueDefault = isDefault; }
    void setPageTitle(const QString& title) override { pageTitle = title; }
    void setQuitEnabled(bool enabled) override { quitEnabled = enabled; }
    void pressContinue() override { ++continuePresses; }

    // The state Continue was last given, none while it was never set.
    std::optional<bool> lastContinueEnabled() const {
        return continueEnabled.empty() ? std::nullopt : std::optional<bool>(continueEnabled.back());
    }

    std::optional<QString> continueText;
    std::vector<bool> continueEnabled;
    std::optional<bool> continueDefault;
    std::optional<QString> pageTitle;
    std::optional<bool> quitEnabled;
    int continuePresses = 0;
};

} // namespace testsupport
