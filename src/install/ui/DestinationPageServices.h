#pragma once

#include <string>

namespace install::ui {

// What the destination pages ask of the installer beyond their own widgets: the sentence that
// confirms a folder, and administrator rights before an installation that needs them.
class DestinationPageServices {
public:
    // The sentence that confirms the chosen folder: the action, the folder's own name and the name of
    // its volume, e.g. You have chosen to update Vorn II in the folder "Games" on the volume "Data".
    static std::string chosenFolderText(const std::string& folder, const std::string& action);

    // Asks for administrator rights, with the system's dialog when they are not held yet; yes when
    // they are held now. Blocks the interface thread while the dialog is up.
    static bool authorize();
};

} // namespace install::ui
