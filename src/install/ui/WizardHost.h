#pragma once

#include <QString>

namespace install::ui {

// What a page may ask of the wizard frame that shows it. The frame resets the Continue button and
// quitting before each page it shows, so a page only sets what differs from those defaults.
class WizardHost {
public:
    virtual ~WizardHost() = default;

    virtual void setContinueText(const QString& text) = 0;
    virtual void setContinueEnabled(bool enabled) = 0;
    // Makes Continue the window's default button (the one Return presses), or leaves the window
    // without one. Does nothing while the frame is in no window.
    virtual void setContinueDefault(bool isDefault) = 0;
    // Stores the header title and repaints at once.
    virtual void setPageTitle(const QString& title) = 0;
    // Whether closing the main window and the application menu's Quit may end the process.
    virtual void setQuitEnabled(bool enabled) = 0;
    // Does what a press of Continue does, even while the button is disabled. Callable from any
    // thread: the work runs on the interface thread and the call returns once it has finished.
    virtual void pressContinue() = 0;
};

} // namespace install::ui
