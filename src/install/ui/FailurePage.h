#pragma once

#include "install/ui/ResultPage.h"

namespace install::ui {

// The last page after a run that failed: the warning picture, "Install Failed" and its sentence,
// the button renamed "Close". Its previous page is the destination page, so Go Back leads to the
// folder and option choice from which another installation can be started.
class FailurePage : public ResultPage {
    Q_OBJECT
public:
    explicit FailurePage(WizardPage* destinationPage);

    void activate(WizardHost& host) override;
};

} // namespace install::ui
