/*
 * Turns each question of the frame into a counter step followed by the callback a test has set, if
 * there is one. Without callbacks the page lets Continue through and has no next page.
 */
#pragma once

// A wizard page whose answers a test chooses, and which counts what the frame asks of it.

#include "install/ui/WizardHost.h"
#include "install/ui/WizardPage.h"

#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

class ScriptedPage : public install::ui::WizardPage {
public:
    explicit ScriptedPage(install::ui::WizardPage* previous = nullptr,
                          std::optional<QString> title = std::nullopt)
        : WizardPage(previous), title(std::move(title)) {}

    bool canContinue() override {
        ++continueQuestions;
        return mayContinue ? mayContinue() : true;
    }
    install::ui::WizardPage* nextPage() override {
        ++nextPageCalls;
        return next ? next() : nullptr;
    }
    void activate(install::ui::WizardHost& host) override {
        ++activations;
        // Tells a test whether the page was already in a window when activated.
        windowAtActivation = getWindow();
        if (title)
            host.setPageTitle(*title);
        // Runs after the title is set, so the callback can replace it.
        if (onActivate)
            onActivate(host);
    }

    std::optional<QString> title;
    std::function<bool()> mayContinue;
    // Called anew on each nextPage, so it can make a fresh page.
    std::function<install::ui::WizardPage*()> next;
    std::function<void(install::ui::WizardHost&)> onActivate;
    int continueQuestions = 0;
    int nextPageCalls = 0;
    int activations = 0;
    QWidget* windowAtActivation = nullptr;
};

} // namespace testsupport
