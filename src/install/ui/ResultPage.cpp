/*
 * Stacks the picture and headline in the constructor and leaves the message to the derived page,
 * whose addMessage call closes the box with a stretch that takes up the remaining height.
 */
#include "install/ui/ResultPage.h"

#include "install/utils/InstallerResources.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace install::ui {

using install::utils::InstallerResources;

ResultPage::ResultPage(WizardPage* previousPage, int imageSlot, const QString& headline)
    : WizardPage(previousPage), box_(new QVBoxLayout) {
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(0);
    setPageLayout(box_);

    auto* picture = new QLabel;
    // An empty slot gives a null pixmap, so the label shows no picture but keeps its margins of 34
    // above and 12 below.
    picture->setPixmap(QPixmap::fromImage(InstallerResources::getImage(imageSlot).value_or(QImage())));
    picture->setContentsMargins(0, 34, 0, 12);
    addCentred(picture);

    auto* headlineLabel = new QLabel(headline);
    headlineLabel->setFont(InstallerResources::font(InstallerResources::BOLD, 24));
    addCentred(headlineLabel);
}

WizardPage* ResultPage::nextPage() {
    return nullptr;
}

void ResultPage::addMessage(QLabel* message, int top, int left) {
    message->setFont(InstallerResources::font(InstallerResources::PLAIN, 13));
    message->setContentsMargins(left, top, 0, 0);
    addCentred(message);
    // A label added after this would land below the stretch.
    box_->addStretch(1);
}

void ResultPage::addCentred(QLabel* label) {
    box_->addWidget(label, 0, Qt::AlignHCenter);
}

} // namespace install::ui
