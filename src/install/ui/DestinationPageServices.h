#pragma once

#include <string>

class QWidget;

namespace install::ui {

// What the destination pages ask of the installer beyond their own widgets: the sentence that
// confirms a folder, and administrator rights before an installation that needs them.
class DestinationPageServices {
public:
    // The sentence that confirms the chosen folder: the action, the folder's own name and the name of
    // its volume, e.g. You have chosen to update Vorn II in the folder "Games" on the volume "Data".
    static std::string chosenFolderText(const std::string& folder, const std::string& action);

    // Asks for administrator rights, with the system's dialog when they are not held yet; yes when
    // they are held now. Blocks the interface thread while the dialog is up. A person who refuses or
    // dismisses the dialog sees nothing more; when no dialog could come at all, a message box over
    // `owner` says why, so that the page does not seem to ignore the click.
    static bool authorize(QWidget* owner = nullptr);
};

} // namespace install::ui
