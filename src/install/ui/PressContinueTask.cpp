/*
 * Hands the panel its own Continue button as the one pressed.
 */
#include "install/ui/PressContinueTask.h"

#include "install/ui/WizardPanel.h"

#include <QPushButton>

namespace install::ui {

void PressContinueTask::run() {
    panel_.buttonPressed(panel_.continueButton());
}

} // namespace install::ui
