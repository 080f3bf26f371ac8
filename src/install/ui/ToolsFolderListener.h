#pragma once

#include "install/ui/FolderChosenListener.h"

namespace install::ui {

class ToolsDestinationPage;

// Keeps the map-tools page's chosen-folder sentence on the folder the user chose.
class ToolsFolderListener : public FolderChosenListener {
public:
    explicit ToolsFolderListener(ToolsDestinationPage& page);

    void folderChosen(const std::string& folder) override;

private:
    ToolsDestinationPage& page_;
};

} // namespace install::ui
