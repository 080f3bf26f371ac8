#pragma once

#include "install/ui/FileDropListener.h"

namespace install::ui {

class FolderChooser;

// Passes a folder dropped on a chooser's name to the chooser's acceptance test, as "Browse..." does.
class FolderDropListener : public FileDropListener {
public:
    explicit FolderDropListener(FolderChooser& chooser) : chooser_(chooser) {}

    void filesDropped(const std::vector<std::string>& files) override;

private:
    FolderChooser& chooser_;
};

} // namespace install::ui
