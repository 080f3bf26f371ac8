/*
 * Runs a dropped folder through the chooser's acceptFolder and stores it only on a yes.
 */
#include "install/ui/FolderDropListener.h"

#include "install/ui/FolderChooser.h"

namespace install::ui {

void FolderDropListener::filesDropped(const std::vector<std::string>& files) {
    // Guards front(), which is undefined on an empty list.
    if (files.empty())
        return;
    const std::string& folder = files.front();
    if (chooser_.acceptFolder(folder))
        chooser_.setFolder(folder);
}

} // namespace install::ui
