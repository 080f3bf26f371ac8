/*
 * Forwards a chosen folder to the tools page, held by reference, so the page must outlive it.
 */
#include "install/ui/ToolsFolderListener.h"

#include "install/ui/ToolsDestinationPage.h"

namespace install::ui {

ToolsFolderListener::ToolsFolderListener(ToolsDestinationPage& page) : page_(page) {}

void ToolsFolderListener::folderChosen(const std::string& folder) {
    page_.showChosenFolder(folder);
}

} // namespace install::ui
