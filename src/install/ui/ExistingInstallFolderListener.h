#pragma once

#include "install/ui/FolderChosenListener.h"

namespace install::ui {

class ExistingInstallPage;

// Keeps the chosen-folder sentence of a page that works on an existing game folder on the folder the
// user chose.
class ExistingInstallFolderListener : public FolderChosenListener {
public:
    explicit ExistingInstallFolderListener(ExistingInstallPage& page);

    void folderChosen(const std::string& folder) override;

private:
    ExistingInstallPage& page_;
};

} // namespace install::ui
