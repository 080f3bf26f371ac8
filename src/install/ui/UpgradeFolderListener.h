#pragma once

#include "install/ui/FolderChosenListener.h"

namespace install::ui {

class UpgradeDestinationPage;

// Keeps the upgrade page's chosen-folder sentence on the folder the user chose.
class UpgradeFolderListener : public FolderChosenListener {
public:
    explicit UpgradeFolderListener(UpgradeDestinationPage& page);

    void folderChosen(const std::string& folder) override;

private:
    UpgradeDestinationPage& page_;
};

} // namespace install::ui
