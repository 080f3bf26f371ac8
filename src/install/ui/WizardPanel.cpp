#include "install/ui/WizardPanel.h"

#include "install/ui/AboutWindow.h"
#include "install/ui/ModalMessage.h"
#include "install/ui/PageArea.h"
#include "install/ui/PressContinueTask.h"
#include "install/ui/ProcessExit.h"
#include "install/ui/WindowDefaultButton.h"
#include "install/ui/WizardPage.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/appmenu/OSXAdapter.h"

#include <QLayout>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QThread>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

QImage imageOf(int slot) {
    return InstallerResources::getImage(slot).value_or(QImage());
}

QPushButton* makeButton(const QString& text, const QRect& geometry, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setAutoFillBackground(false);
    return button;
}

} // namespace

WizardPanel::WizardPanel()
    : pageArea_(new PageArea(this)),
      backButton_(makeButton(QStringLiteral("Go Back"), QRect(407, 378, 100, 29), this)),
      continueButton_(makeButton(QStringLiteral("Continue"), QRect(507, 378, 100, 29), this)),
      titleFont_(InstallerResources::font(InstallerResources::BOLD, 14)),
      stepFont_(InstallerResources::font(InstallerResources::BOLD, 13)),
      futureStepFont_(InstallerResources::font(InstallerResources::PLAIN, 13)),
      backgroundIcon_(imageOf(InstallerResources::BACKGROUND_IMAGE)),
      currentDotIcon_(imageOf(InstallerResources::BLUE_DOT_IMAGE)),
      doneDotIcon_(imageOf(InstallerResources::GRAY_DOT_IMAGE)),
      futureDotIcon_(imageOf(InstallerResources::GRAY_DOT_DISABLED_IMAGE)),
      stepNames_{QStringLiteral("Introduction"), QStringLiteral("Installation Type"),
                 QStringLiteral("Destination Select"), QStringLiteral("Installation"),
                 QStringLiteral("Summary")} {
    setAutoFillBackground(false);
    pageArea_->setGeometry(181, 37, PageArea::WIDTH, PageArea::HEIGHT);
    connect(backButton_, &QPushButton::clicked, this, [this] { buttonPressed(backButton_); });
    // The user's presses come through the button, clicks and Return alike; one hard on a page change
    // is a double click's second click, meant for the page before. pressContinue does not pass here.
    connect(continueButton_, &QPushButton::clicked, this, [this] {
        if (continueGuard_.admitsPress())
            buttonPressed(continueButton_);
    });
    stepIcons_.fill(&futureDotIcon_);
}

WizardPanel::~WizardPanel() = default;

QSize WizardPanel::sizeHint() const {
    return QSize(WIDTH, HEIGHT);
}

void WizardPanel::showPage(WizardPage* page, bool forward) {
    currentPage_ = page;
    if (!page) {
        ProcessExit::exit(0);
        return;
    }
    if (stepIndex_ == 0)
        pageSteps_[page] = 0;

    setContinueText(QStringLiteral("Continue"));
    setContinueEnabled(true);
    setContinueDefault(false);
    setQuitEnabled(true);

    if (forward) {
        page->activate(*this);
        // A page that sets no title keeps the one before it, and that is what Go Back shows again.
        pageTitles_[page] = pageTitle_;
    } else if (auto recorded = pageTitles_.find(page); recorded != pageTitles_.end() && recorded->second) {
        pageTitle_ = recorded->second;
    }

    putIntoPageArea(*page);
    backButton_->setEnabled(page->previousPage() != nullptr);
    continueGuard_.pageChanged();
}

void WizardPanel::putIntoPageArea(WizardPage& page) {
    // Pages that leave the area stay its (hidden) children: the frame keeps every page it has shown.
    QLayout* layout = pageArea_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->hide();
        delete item;
    }
    layout->addWidget(&page);
    page.show();
    layout->activate();
}

void WizardPanel::buttonPressed(QAbstractButton* button) {
    if (button == backButton_)
        goBack();
    else if (button == continueButton_)
        goForward();
    repaint();
}

void WizardPanel::goBack() {
    showPage(currentPage_->previousPage(), false);
    if (currentPage_)
        moveToStep(pageSteps_.at(currentPage_));
}

void WizardPanel::moveToStep(int step) {
    if (currentStepDrawn_)
        stepIcons_[stepIndex_] = &doneDotIcon_;
    stepIndex_ = step;
    currentStepDrawn_ = false;
}

void WizardPanel::goForward() {
    if (!currentPage_)
        return;
    bool mayContinue;
    try {
        mayContinue = currentPage_->canContinue();
    } catch (const std::exception& error) {
        reportFailure(error, currentPage_->getWindow());
        mayContinue = false;
    }
    if (!mayContinue)
        return;

    const ShownState shown = shownState();
    try {
        WizardPage* next = currentPage_->nextPage();
        showPage(next, true);
        if (!currentPage_)
            return;
        moveToStep(stepIndex_ + 1);
        pageSteps_[currentPage_] = stepIndex_;
    } catch (const std::exception& error) {
        // The box's owner is the window of the page current at the failure: none for a new page whose
        // activation failed, as it is not in the window yet.
        QWidget* owner = currentPage_ ? currentPage_->getWindow() : nullptr;
        WizardPage* failed = currentPage_;
        returnTo(shown);
        if (failed && failed != shown.page && !failed->parent()) {
            // Nobody else holds the page, and work it started may still refer to it: keep it.
            failed->setParent(pageArea_);
            failed->hide();
        }
        reportFailure(error, owner);
    }
}

WizardPanel::ShownState WizardPanel::shownState() const {
    return {currentPage_,
            pageTitle_,
            continueButton_->text(),
            continueButton_->isEnabled(),
            continueButton_->isDefault(),
            backButton_->isEnabled(),
            quitEnabled_};
}

void WizardPanel::returnTo(const ShownState& state) {
    // The page on screen becomes current again with the controls it had, so that what the user
    // presses next acts on the page the user sees.
    currentPage_ = state.page;
    pageTitle_ = state.title;
    setContinueText(state.continueText);
    setContinueEnabled(state.continueEnabled);
    setContinueDefault(state.continueDefault);
    backButton_->setEnabled(state.backEnabled);
    setQuitEnabled(state.quitEnabled);
}

void WizardPanel::reportFailure(const std::exception& error, QWidget* owner) {
    install::utils::writeTrace(error);
    ModalMessage::showInformation(owner, SOMETHING_WENT_WRONG);
}

void WizardPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

void WizardPanel::paint(QPainter& painter) {
    if (firstFrameImage_) {
        painter.drawImage(0, 0, *firstFrameImage_);
        firstFrameImage_.reset();
        // A paint cannot start another from inside itself; the frame's own drawing follows next.
        update();
        return;
    }
    painter.setPen(Qt::black);
    painter.drawImage(0, 0, backgroundIcon_);
    if (pageTitle_) {
        painter.setFont(titleFont_);
        painter.drawText(183, 25, *pageTitle_);
    }
    painter.setFont(stepFont_);
    painter.translate(23, 63);
    for (int i = 0; i < STEP_COUNT; ++i) {
        const QImage* marker = i == stepIndex_ ? &currentDotIcon_ : stepIcons_[i];
        painter.drawImage(0, 25 * i, *marker);
        if (marker == &futureDotIcon_) {
            // From the first step not yet reached on, every name is grey and plain.
            painter.setPen(GREY);
            painter.setFont(futureStepFont_);
        }
        painter.drawText(15, 9 + 25 * i, stepNames_[i]);
    }
    painter.translate(-23, -63);
    currentStepDrawn_ = true;
}

bool WizardPanel::handleAboutEvent() {
    AboutWindow& about = AboutWindow::getInstance();
    if (about.isMinimized())
        about.showNormal();
    else
        about.show();
    about.raise();
    about.activateWindow();
    return true;
}

void WizardPanel::setContinueText(const QString& text) {
    continueButton_->setText(text);
}

void WizardPanel::setContinueEnabled(bool enabled) {
    continueButton_->setEnabled(enabled);
}

void WizardPanel::setContinueDefault(bool isDefault) {
    // Only a frame inside a window has a window whose default button it could set.
    if (!parentWidget())
        return;
    WindowDefaultButton::of(*window()).setButton(isDefault ? continueButton_ : nullptr);
}

void WizardPanel::setPageTitle(const QString& title) {
    pageTitle_ = title;
    repaint();
}

void WizardPanel::setQuitEnabled(bool enabled) {
    quitEnabled_ = enabled;
    install::utils::appmenu::OSXAdapter::setQuitEnabled(enabled);
}

void WizardPanel::pressContinue() {
    PressContinueTask task(*this);
    if (QThread::currentThread() == thread()) {
        task.run();
        return;
    }
    QMetaObject::invokeMethod(
        this, [&task] { task.run(); }, Qt::BlockingQueuedConnection);
}

} // namespace install::ui
