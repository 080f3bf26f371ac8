#pragma once

#include "install/ui/FolderChooser.h"

#include <memory>

namespace install::ui {

class FolderChosenListener;
class WizardHost;

// The chooser of the pages that need an existing, complete game installation: it takes only a full
// installation on a writable volume, enables Continue for it and tells the page. Made by
// FolderChooser::forExistingInstall.
class ExistingInstallChooser : public FolderChooser {
    Q_OBJECT
public:
    static constexpr const char* READ_ONLY_MESSAGE =
        "Cannot install to selected directory - it is on a read-only volume.";
    static constexpr const char* PARTIAL_INSTALL_MESSAGE =
        "The selected folder is not a full Vorn II install.";
    static constexpr const char* NOT_AN_INSTALL_MESSAGE = "You must select an existing Vorn II folder.";

    // `chosenListener` may be none.
    ExistingInstallChooser(WizardHost& host, std::unique_ptr<FolderChosenListener> chosenListener);
    ~ExistingInstallChooser() override;

    // A refusal shows its message in a modal box over the chooser's window and leaves the folder and
    // Continue as they were.
    bool acceptFolder(const std::string& folder) override;

private:
    void refuse(const char* message);

    WizardHost& host_;
    std::unique_ptr<FolderChosenListener> chosenListener_;
};

} // namespace install::ui
