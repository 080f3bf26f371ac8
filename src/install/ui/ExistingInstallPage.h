#pragma once

#include "install/engine/InstallPlan.h"
#include "install/ui/PlannedDestinationPage.h"

#include <memory>
#include <optional>
#include <string>

namespace install::ui {

class FolderChooser;
class FolderChosenListener;

// The destination pages of the installation types that work on an existing game folder: the user
// points at the game folder itself, which the chooser takes only as a full installation. Continue
// checks it again, asks for administrator rights when the plan needs them, and hands a new plan
// to the installation page.
class ExistingInstallPage : public PlannedDestinationPage {
    Q_OBJECT
public:
    // Where the required space is reckoned while no folder is chosen: the plan's size is that of
    // the payloads, the same for every folder.
    static constexpr const char* NO_FOLDER_SIZE_FOLDER = "/tmp";

    ~ExistingInstallPage() override;

    // The chosen-folder sentence with the page's action; empty for no folder.
    void showChosenFolder(const std::optional<std::string>& folder);

    // None before activation.
    FolderChooser* folderChooser() const { return folderChooser_; }

protected:
    // `action` is what the chosen-folder sentence says the user is about to do.
    ExistingInstallPage(WizardPage* previousPage, std::string action);

    // The chooser of an existing installation, preset by its search, which sets Continue.
    void addFolderChooser(WizardHost& host, std::unique_ptr<FolderChosenListener> listener,
                          const QRect& where);
    // The plan of the chooser's folder, or of NO_FOLDER_SIZE_FOLDER when it has none, for the size.
    engine::InstallPlan sizingPlan() const;

private:
    const std::optional<std::string>& chosenFolder() const override;
    // No, without a message, when the folder no longer holds a full installation.
    bool acceptsFolder(const std::string& folder) override;

    std::string action_;
    FolderChooser* folderChooser_ = nullptr;
};

} // namespace install::ui
