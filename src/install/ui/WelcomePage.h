#pragma once

#include "install/ui/WizardPage.h"

class QLabel;

namespace install::ui {

// The wizard's first page (step "Introduction"): the welcome picture, centred on the whole page.
class WelcomePage : public WizardPage {
    Q_OBJECT
public:
    static inline const QString TITLE = QStringLiteral("Welcome to the Vorn II 1.8.0 Installer");

    WelcomePage();

    void activate(WizardHost& host) override;
    // A new installation-type page on every call.
    WizardPage* nextPage() override;

    QLabel* pictureLabel() const { return picture_; }

private:
    QLabel* picture_;
};

} // namespace install::ui
