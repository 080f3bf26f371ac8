/*
 * Builds the common parts of a destination page and fills in its sentences. A page first calls
 * beginActivation, then adds its children at fixed rectangles. The two label-adding methods must
 * run before the methods that show a sentence, because these write through the stored label
 * pointers. The tools check box exists whether or not it is shown, so plans can read it in both
 * cases.
 */
#include "install/ui/DestinationPage.h"

#include "install/engine/InstallPlan.h"
#include "install/ui/DestinationPageServices.h"
#include "install/ui/ToolsOptionBox.h"
#include "install/ui/WizardHost.h"
#include "install/ui/WrappedSentence.h"
#include "install/utils/InstallerResources.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

constexpr int PAGE_FONT_SIZE = 13;
const QRect OPTIONS_LABEL_PLACE(9, 104, 400, 50);
const QRect OPTIONS_BOX_PLACE(39, 153, 325, 64);

} // namespace

DestinationPage::DestinationPage(WizardPage* previousPage) : WizardPage(previousPage) {}

DestinationPage::~DestinationPage() = default;

QFont DestinationPage::pageFont() {
    return InstallerResources::font(InstallerResources::PLAIN, PAGE_FONT_SIZE);
}

void DestinationPage::beginActivation(WizardHost& host) {
    host.setPageTitle(QString::fromLatin1(PAGE_TITLE));
    host.setContinueText(QString::fromLatin1(CONTINUE_TEXT));
    // A layout manager would move the children away from the rectangles that place gives them.
    setPageLayout(nullptr);
}

void DestinationPage::place(QWidget* child, const QRect& where) {
    // The parent comes first: it makes the rectangle relative to the page and the page the owner,
    // and setParent hides the widget, so it has to be shown afterwards.
    child->setParent(this);
    child->setGeometry(where);
    // Shown with the page, or at once should the page already be on screen.
    child->show();
}

void DestinationPage::addLabel(const QString& text, const QRect& where) {
    auto* label = new QLabel(text);
    label->setFont(pageFont());
    place(label, where);
}

QCheckBox* DestinationPage::addToolsOptions(const std::function<void(QCheckBox&)>& registerListener) {
    auto options = std::make_unique<ToolsOptionBox>();
    // Taken before the box changes hands; the box itself stays where it is in both branches, so
    // the pointer remains good.
    QCheckBox* checkBox = options->toolsCheckBox();
    if (InstallerResources::hasToolsPayload()) {
        addLabel(QString::fromLatin1(OPTIONS_TEXT), OPTIONS_LABEL_PLACE);
        // The page becomes the box's parent and deletes it, so the unique_ptr has to let go or the
        // box would be deleted twice.
        place(options.release(), OPTIONS_BOX_PLACE);
        registerListener(*checkBox);
    } else {
        // No user can toggle a box that is off the page, so no listener is registered, and the
        // cleared state keeps the tools out of plans that read it.
        checkBox->setChecked(false);
        unshownOptions_ = std::move(options);
    }
    return checkBox;
}

void DestinationPage::addSpaceLabel(const QRect& where) {
    spaceLabel_ = new QLabel;
    place(spaceLabel_, where);
}

void DestinationPage::addChosenFolderLabel(const QRect& where) {
    chosenFolderLabel_ = new QLabel;
    chosenFolderLabel_->setFont(pageFont());
    place(chosenFolderLabel_, where);
}

void DestinationPage::showSpaceSentence(const std::string& lead, engine::InstallPlan& plan) {
    // Built before the label is touched: when reckoning the size throws, the old text stays and
    // the caller can try again with another plan.
    const std::string sentence = lead + plan.getSizeText() + " of space.";
    WrappedSentence::show(*spaceLabel_, QString::fromStdString(sentence), SENTENCE_WIDTH);
}

void DestinationPage::showFolderSentence(const std::optional<std::string>& folder,
                                         const std::string& action) {
    if (!folder) {
        chosenFolderLabel_->setText(QString());
        return;
    }
    // Decoded as the chooser decodes the folder's name, so that both show the same name.
    const QString sentence = QFile::decodeName(
        QByteArray::fromStdString(DestinationPageServices::chosenFolderText(*folder, action)));
    WrappedSentence::show(*chosenFolderLabel_, sentence, SENTENCE_WIDTH);
}

bool DestinationPage::mayRun(engine::InstallPlan& plan) const {
    return !plan.mustEscalate() || DestinationPageServices::authorize(getWindow());
}

} // namespace install::ui
