#pragma once

#include "install/engine/InstallPlan.h"
#include "install/ui/PlannedDestinationPage.h"

#include <optional>
#include <string>

class QCheckBox;

namespace install::ui {

class CdFolderChooser;

// "Destination Select" of the installation from CD: the folder in which the game folder "Vorn II"
// is to be made, proposed as the applications folder, and the map-tools option. Continue checks the
// CD and the folder again, asks for administrator rights when the plan needs them, and hands a new
// plan to the installation page.
class CdDestinationPage : public PlannedDestinationPage {
    Q_OBJECT
public:
    static constexpr const char* GAME_FOLDER_NAME = "Vorn II";
    static constexpr const char* ACTION = "install Vorn II";
    static constexpr const char* SPACE_LEAD = "Installing Vorn II 1.8.0 requires ";
    static constexpr const char* READ_ONLY_MESSAGE =
        "Cannot install to selected directory - it is on a read-only volume.";
    static constexpr const char* FOLDER_EXISTS_MESSAGE =
        "A \"Vorn II\" folder already exists at that location.";
    static constexpr const char* REINSERT_CD_MESSAGE =
        "Please re-insert the Vorn II CD and do not remove it\nuntil the install has finished.";

    // `cdRoot` is the root folder of the game CD the type page found; it is the only place this page
    // looks for the CD.
    CdDestinationPage(WizardPage* previousPage, std::string cdRoot);
    ~CdDestinationPage() override;

    void activate(WizardHost& host) override;
    // In this order: the CD still there, a folder that exists, checkDestination, authorization.
    bool canContinue() override;

    // No, with its message, when the folder's volume is read-only or the folder already holds a
    // "Vorn II" folder or file.
    bool checkDestination(const std::string& folder);
    // Follows the option, not the folder: no folder changes what the CD and the payloads need.
    void showRequiredSpace();
    void showChosenFolder(const std::string& folder);

    const std::string& cdRoot() const { return cdRoot_; }
    // None before activation.
    CdFolderChooser* folderChooser() const { return folderChooser_; }
    QCheckBox* toolsCheckBox() const { return toolsCheckBox_; }

private:
    const std::optional<std::string>& chosenFolder() const override;
    // A folder that exists and passes checkDestination.
    bool acceptsFolder(const std::string& folder) override;
    // A new plan from this page's CD into "Vorn II" inside the folder, with the tools as the option
    // stands at this moment. Its task list is built on first use.
    engine::InstallPlan planForFolder(const std::string& folder) const override;
    std::string requiredSizeText();
    void showMessage(const char* text);

    const std::string cdRoot_;
    CdFolderChooser* folderChooser_ = nullptr;
    QCheckBox* toolsCheckBox_ = nullptr;
};

} // namespace install::ui
