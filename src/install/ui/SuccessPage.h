#pragma once

#include "install/ui/ResultPage.h"

#include <string>

namespace install::ui {

// The last page after a run that succeeded: the success picture, "Install Succeeded" and its
// sentence, the button renamed "Close" and made the default, and the success sound once the page
// is on screen. There is no way back from it.
class SuccessPage : public ResultPage {
    Q_OBJECT
public:
    SuccessPage();

    void activate(WizardHost& host) override;

    // Starts the player on the success sound and does not wait for it; a player that cannot be
    // started is only written to the error output.
    void playSuccessSound();

    // The program that plays the sound, the system's unless a test puts another in its place.
    static void setSoundPlayer(std::string player);
};

} // namespace install::ui
