/*
 * Passes a chosen folder on to the upgrade page, held by reference, so the page must outlive it.
 */
#include "install/ui/UpgradeFolderListener.h"

#include "install/ui/UpgradeDestinationPage.h"

namespace install::ui {

UpgradeFolderListener::UpgradeFolderListener(UpgradeDestinationPage& page) : page_(page) {}

void UpgradeFolderListener::folderChosen(const std::string& folder) {
    page_.showChosenFolder(folder);
}

} // namespace install::ui
