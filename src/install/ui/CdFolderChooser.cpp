/*
 * Lets the page's destination test decide on a folder and updates the page's sentence only after
 * it passes, so a refused folder leaves that sentence alone.
 */
#include "install/ui/CdFolderChooser.h"

#include "install/ui/CdDestinationPage.h"

namespace install::ui {

CdFolderChooser::CdFolderChooser(CdDestinationPage& page) : page_(page) {}

CdFolderChooser::~CdFolderChooser() = default;

bool CdFolderChooser::acceptFolder(const std::string& folder) {
    if (!page_.checkDestination(folder))
        return false;
    page_.showChosenFolder(folder);
    return true;
}

} // namespace install::ui
