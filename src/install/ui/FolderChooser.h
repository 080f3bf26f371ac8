#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QPushButton;

namespace install::ui {

class FolderChosenListener;
class IconLabel;
class InstallSearchPlaces;
class WizardHost;

// The destination pages' folder field: the chosen folder's icon and name (its path as tooltip) and a
// "Browse..." button that opens the platform's folder panel; a folder dropped on the name is taken as
// well. Every folder the user brings in passes `acceptFolder` first, which subclasses override with
// their tests and messages; only an accepted folder is shown and stored. A folder the program sets
// with `setFolder` is shown untested.
class FolderChooser : public QWidget {
    Q_OBJECT
public:
    // The text shown while there is no folder.
    static constexpr const char* NO_FOLDER_TEXT = "no folder selected";
    // Where a chooser without a folder opens the folder panel.
    static constexpr const char* ROOT_FOLDER = "/";

    // Starts with no folder.
    FolderChooser();
    ~FolderChooser() override;

    // The chosen folder as a path, or none.
    const std::optional<std::string>& folder() const { return folder_; }

    // Shows and stores the folder (or none) without any test.
    void setFolder(const std::optional<std::string>& folder);

    // Whether a folder the user chose with "Browse..." or dropped is taken. The base takes every
    // folder; an override shows its own messages, and may tell its page, before it answers yes.
    virtual bool acceptFolder(const std::string& folder);

    // The button's action: the folder panel, opening at the chosen folder (or "/"), then the test.
    void onBrowse();

    // The nearest window among the chooser's containers, none while it is in none. The parent of the
    // folder panel and of the subclasses' message boxes.
    QWidget* enclosingFrame() const;

    // A new chooser of an existing, complete game installation, preset with the first one found in
    // the places of this system; Continue of `host` is enabled exactly when one was found. The
    // listener (may be none) is told of each folder the user chooses later, not of the preset. The
    // caller takes the chooser (usually by making it a child of its page); it uses `host` while it
    // lives.
    static FolderChooser* forExistingInstall(WizardHost& host,
                                             std::unique_ptr<FolderChosenListener> listener);
    // The same, searching the given places.
    static FolderChooser* forExistingInstall(WizardHost& host, std::unique_ptr<FolderChosenListener> listener,
                                             const InstallSearchPlaces& places);

    IconLabel& nameLabel() const { return *nameLabel_; }
    QPushButton& browseButton() const { return *browseButton_; }

private:
    IconLabel* nameLabel_;
    QPushButton* browseButton_;
    std::optional<std::string> folder_;
};

} // namespace install::ui
