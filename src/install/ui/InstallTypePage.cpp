/*
 * Offers the installation types as radio buttons and turns the checked one into the next
 * destination page. The CD's root travels through cdRoot_: canContinue() fills it, from the
 * locator or from the folder dialog, and nextPage() hands it to the CD destination page, so
 * canContinue() has to answer yes first. Upgrading is the fallback, taken when neither of the two
 * remembered buttons is checked, which is why its button is not kept in a field.
 */
#include "install/ui/InstallTypePage.h"

#include "install/engine/GameCdLocator.h"
#include "install/ui/CdDestinationPage.h"
#include "install/ui/FolderDialog.h"
#include "install/ui/ModalMessage.h"
#include "install/ui/ModalOption.h"
#include "install/ui/ToolsDestinationPage.h"
#include "install/ui/UpgradeDestinationPage.h"
#include "install/utils/InstallerResources.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace install::ui {

using install::engine::GameCdLocator;

namespace {

constexpr int ROWS = 3;
// These are indexes into the option list that askForCd() passes to ModalOption, so they have to
// follow the order of that list.
constexpr int SELECT_DISC_LOCATION_ANSWER = 0;
constexpr int OK_ANSWER = 1;

} // namespace

InstallTypePage::InstallTypePage(WizardPage* previousPage) : WizardPage(previousPage) {}

void InstallTypePage::activate(WizardHost&) {
    // The search only decides the first selection; Continue searches again.
    const bool cdFound = GameCdLocator().isFound();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Every row gets its share of the height even when the tools choice is absent, so the first
    // two choices stay in the same place.
    for (int row = 0; row < ROWS; ++row) {
        grid->setRowStretch(row, 1);
        grid->setRowMinimumHeight(row, HEIGHT / ROWS);
    }
    // The layout has to be set before the first addChoice(), which gets the grid back through
    // layout().
    setPageLayout(grid);

    auto* group = new QButtonGroup(this);
    fromCdButton_ = addChoice(FROM_CD, cdFound);
    QRadioButton* upgradeButton = addChoice(UPGRADE, !cdFound);
    group->addButton(fromCdButton_);
    group->addButton(upgradeButton);
    if (utils::InstallerResources::hasToolsPayload()) {
        toolsOnlyButton_ = addChoice(TOOLS_ONLY, false);
        group->addButton(toolsOnlyButton_);
    }
}

QRadioButton* InstallTypePage::addChoice(const QString& text, bool selected) {
    auto* button = new QRadioButton(text, this);
    button->setChecked(selected);
    button->setAutoFillBackground(false);
    // The indicator keeps clear of the page's edge, inside the button's own rectangle.
    button->setStyleSheet(QStringLiteral("QRadioButton { padding-left: 9px; }"));
    // Each choice fills its row, as the cells of a grid do.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* grid = static_cast<QGridLayout*>(layout());
    // The count of items already in the grid serves as the next free row: 0 for the CD choice, 1
    // for the upgrade, 2 for the tools.
    grid->addWidget(button, grid->count(), 0);
    return button;
}

bool InstallTypePage::canContinue() {
    if (!fromCdButton_ || !fromCdButton_->isChecked())
        return true;
    // The root kept from an earlier Continue is tried first; without a CD there the volumes are
    // searched again.
    GameCdLocator locator(cdRoot_);
    if (locator.isFound()) {
        cdRoot_ = locator.cdRoot();
        return true;
    }
    return askForCd();
}

bool InstallTypePage::askForCd() {
    std::optional<int> answer = ModalOption::show(
        {getWindow(), QString(), INSERT_CD, QMessageBox::NoIcon, {SELECT_DISC_LOCATION, OK}, OK_ANSWER});
    // An empty optional equals no number, so closing the box without an answer ends here just as
    // OK does, and the user stays on the page.
    if (answer != SELECT_DISC_LOCATION_ANSWER)
        return false;
    std::optional<std::string> folder = FolderDialog::chooseFolder(getWindow(), "/");
    if (!folder)
        return false;
    if (!GameCdLocator::isGameCd(*folder)) {
        ModalMessage::showInformation(getWindow(), NOT_A_CD);
        return false;
    }
    // The root changes only after the folder has passed the check, so a cancelled or rejected
    // choice leaves an earlier root as it was.
    cdRoot_ = folder;
    return true;
}

WizardPage* InstallTypePage::nextPage() {
    if (fromCdButton_ && fromCdButton_->isChecked())
        return new CdDestinationPage(this, cdRoot_.value_or(std::string()));
    if (toolsOnlyButton_ && toolsOnlyButton_->isChecked())
        return new ToolsDestinationPage(this);
    return new UpgradeDestinationPage(this);
}

} // namespace install::ui
