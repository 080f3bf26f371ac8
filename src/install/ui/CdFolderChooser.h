#pragma once

#include "install/ui/FolderChooser.h"

namespace install::ui {

class CdDestinationPage;

// The install-from-CD page's chooser of the folder that is to hold the game folder: it takes a folder
// only when the page's destination test passes, and then has the page name it.
class CdFolderChooser : public FolderChooser {
    Q_OBJECT
public:
    explicit CdFolderChooser(CdDestinationPage& page);
    ~CdFolderChooser() override;

    bool acceptFolder(const std::string& folder) override;

private:
    CdDestinationPage& page_;
};

} // namespace install::ui
