#pragma once

#include "install/ui/WizardPage.h"

class QVBoxLayout;

namespace install::ui {

// What the two result pages share: a picture, a headline and a message stacked from the top of the
// page in a vertical box, each label at its preferred size and centred across the page's width, the
// room below the message left empty. Continue ("Close") ends the program: there is no next page.
class ResultPage : public WizardPage {
    Q_OBJECT
public:
    WizardPage* nextPage() override;

protected:
    // Adds the picture of resource slot `imageSlot` and the headline.
    ResultPage(WizardPage* previousPage, int imageSlot, const QString& headline);

    // Adds the message label, which already holds its text, in the plain 13-point font with empty
    // margins of `top` above and `left` to the left.
    void addMessage(QLabel* message, int top, int left);

private:
    void addCentred(QLabel* label);

    QVBoxLayout* box_;
};

} // namespace install::ui
