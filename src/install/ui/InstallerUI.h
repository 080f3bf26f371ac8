#pragma once

#include <string>

namespace install::ui {

// The installer's interface.
class InstallerUI {
public:
    // The sentence that confirms the chosen folder: the action, the folder's own name and the name of
    // its volume, e.g. You have chosen to update Vorn II in the folder "Games" on the volume "Data".
    static std::string chosenFolderText(const std::string& folder, const std::string& action);

    // Asks for administrator rights, with the system's dialog when they are not held yet; yes when
    // they are held now. Blocks the interface thread while the dialog is up.
    static bool authorize();
};

} // namespace install::ui
