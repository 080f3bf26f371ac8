#pragma once

#include "install/ui/DoubleClickGuard.h"
#include "install/ui/WizardHost.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <exception>
#include <map>
#include <optional>

class QAbstractButton;
class QPainter;
class QPushButton;

namespace install::ui {

class PageArea;
class WizardPage;

// The wizard frame, the whole content of the main window: background picture, the shown page's
// title, the five steps with their markers, the page area and the "Go Back" and "Continue" buttons.
// It moves along the chain of pages: forward to each page's next page, back to its previous page.
// Every page it is given becomes its own and is kept until the frame goes, so Go Back always finds
// the earlier page as it was left. A press of Continue by the user within the double-click interval
// after a page change is not taken, so that a double click moves on one page only; pressContinue is
// always taken. Lives on the interface thread; only pressContinue may be called from another thread.
class WizardPanel : public QWidget, public WizardHost {
    Q_OBJECT
public:
    static constexpr int WIDTH = 620;
    static constexpr int HEIGHT = 418;
    static constexpr int STEP_COUNT = 5;
    static inline const QColor GREY{128, 128, 128};
    static inline const QString SOMETHING_WENT_WRONG =
        QStringLiteral("Something went wrong. Please close this installer and try again.");

    // Needs the installer's resources loaded.
    WizardPanel();
    ~WizardPanel() override;

    // Shows `page` (none ends the process with status 0). Going forward activates it first; going
    // back restores the title recorded for it. Does not repaint.
    void showPage(WizardPage* page, bool forward);

    // The frame's own drawing, behind its children. Also used to draw the first frame off screen.
    void paint(QPainter& painter);

    // The Go Back or Continue handling for the button that fired; then repaints. A click on Continue
    // reaches it only past the double-click guard.
    void buttonPressed(QAbstractButton* button);

    // Shown by the first paint instead of the frame's own drawing, which follows straight after.
    void setFirstFrameImage(const QImage& image) { firstFrameImage_ = image; }

    // The application menu's About item: shows the About window (made on first use) in front of the
    // others. Always answers yes.
    bool handleAboutEvent();

    bool quitEnabled() const { return quitEnabled_; }
    WizardPage* currentPage() const { return currentPage_; }
    int stepIndex() const { return stepIndex_; }
    std::optional<QString> pageTitle() const { return pageTitle_; }
    PageArea* pageArea() const { return pageArea_; }
    QPushButton* backButton() const { return backButton_; }
    QPushButton* continueButton() const { return continueButton_; }

    QSize sizeHint() const override;

    void setContinueText(const QString& text) override;
    void setContinueEnabled(bool enabled) override;
    void setContinueDefault(bool isDefault) override;
    void setPageTitle(const QString& title) override;
    void setQuitEnabled(bool enabled) override;
    void pressContinue() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the user sees of the shown page: enough to return to it when the move past it fails.
    struct ShownState {
        WizardPage* page;
        std::optional<QString> title;
        QString continueText;
        bool continueEnabled;
        bool continueDefault;
        bool backEnabled;
        bool quitEnabled;
    };

    void goBack();
    void goForward();
    // Makes `step` the current step; the step left keeps the done marker from then on when it was
    // drawn as the current step.
    void moveToStep(int step);
    ShownState shownState() const;
    void returnTo(const ShownState& state);
    void putIntoPageArea(WizardPage& page);
    void reportFailure(const std::exception& error, QWidget* owner);

    PageArea* pageArea_;
    QPushButton* backButton_;
    QPushButton* continueButton_;
    QFont titleFont_;
    QFont stepFont_;
    QFont futureStepFont_;
    QImage backgroundIcon_;
    QImage currentDotIcon_;
    QImage doneDotIcon_;
    QImage futureDotIcon_;
    std::array<QString, STEP_COUNT> stepNames_;
    // The markers of the steps while they are not the current one. Markers are told apart by which of
    // the icons they are, not by their pixels.
    std::array<const QImage*, STEP_COUNT> stepIcons_;
    int stepIndex_ = 0;
    // Whether a paint has drawn the current step since it became current: a step the user never saw
    // as current is not shown as done.
    bool currentStepDrawn_ = false;
    WizardPage* currentPage_ = nullptr;
    std::optional<QString> pageTitle_;
    std::map<WizardPage*, int> pageSteps_;
    std::map<WizardPage*, std::optional<QString>> pageTitles_;
    bool quitEnabled_ = true;
    std::optional<QImage> firstFrameImage_;
    DoubleClickGuard continueGuard_;
};

} // namespace install::ui
