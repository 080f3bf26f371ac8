/*
 * Passes the chosen folder straight to the page, which must outlive this listener, as only a
 * reference is kept.
 */
#include "install/ui/ExistingInstallFolderListener.h"

#include "install/ui/ExistingInstallPage.h"

namespace install::ui {

ExistingInstallFolderListener::ExistingInstallFolderListener(ExistingInstallPage& page) : page_(page) {}

void ExistingInstallFolderListener::folderChosen(const std::string& folder) {
    page_.showChosenFolder(folder);
}

} // namespace install::ui
