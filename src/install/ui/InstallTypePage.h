#pragma once

#include "install/ui/WizardPage.h"

#include <optional>
#include <string>

class QRadioButton;

namespace install::ui {

// The step "Installation Type": install from the game CD, upgrade an existing installation, or
// install the map-making tools only. The CD choice is preselected when the CD is mounted, and
// Continue with it makes sure that a game CD is at hand, asking for one when none is found.
class InstallTypePage : public WizardPage {
    Q_OBJECT
public:
    static inline const QString FROM_CD = QStringLiteral("Install Vorn II 1.8.0 From CD");
    static inline const QString UPGRADE =
        QStringLiteral("Upgrade existing Vorn II installation to version 1.8.0");
    static inline const QString TOOLS_ONLY = QStringLiteral("Install Vorn II Map Making Tools Only");
    static inline const QString INSERT_CD = QStringLiteral("Please insert a Vorn II CD.");
    static inline const QString SELECT_DISC_LOCATION = QStringLiteral("Select Disc Location...");
    static inline const QString OK = QStringLiteral("OK");
    static inline const QString NOT_A_CD = QStringLiteral("This does not appear to be a Vorn II CD.");

    // Builds nothing until it is activated.
    explicit InstallTypePage(WizardPage* previousPage);

    // Builds the three choices; sets no title, so the header keeps the welcome page's.
    void activate(WizardHost& host) override;
    // Yes unless the CD choice is selected and no game CD can be found or pointed to.
    bool canContinue() override;
    // A new destination page of the chosen type on every call.
    WizardPage* nextPage() override;

    QRadioButton* fromCdButton() const { return fromCdButton_; }
    QRadioButton* toolsOnlyButton() const { return toolsOnlyButton_; }
    const std::optional<std::string>& cdRoot() const { return cdRoot_; }

private:
    QRadioButton* addChoice(const QString& text, bool selected);
    // The prompt for a CD when none was found; yes once a folder holding one was chosen.
    bool askForCd();

    QRadioButton* fromCdButton_ = nullptr;
    QRadioButton* toolsOnlyButton_ = nullptr;
    std::optional<std::string> cdRoot_;
};

} // namespace install::ui
