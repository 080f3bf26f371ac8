/*
 * Shows the opening picture, sets the header title on activation and leads on to the
 * installation-type page.
 */
#include "install/ui/WelcomePage.h"

#include "install/ui/InstallTypePage.h"
#include "install/ui/WizardHost.h"
#include "install/utils/InstallerResources.h"

#include <QLabel>
#include <QLayout>
#include <QPixmap>

namespace install::ui {

WelcomePage::WelcomePage() : WizardPage(nullptr), picture_(new QLabel) {
    // Without an image the null QImage becomes a null pixmap, and the label stays blank.
    picture_->setPixmap(QPixmap::fromImage(
        utils::InstallerResources::getImage(utils::InstallerResources::WELCOME_IMAGE).value_or(QImage())));
    picture_->setAlignment(Qt::AlignCenter);
    layout()->addWidget(picture_);
}

void WelcomePage::activate(WizardHost& host) {
    host.setPageTitle(TITLE);
}

WizardPage* WelcomePage::nextPage() {
    return new InstallTypePage(this);
}

} // namespace install::ui
