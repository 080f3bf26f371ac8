#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QLayout;

namespace install::ui {

class WizardHost;

// The base of every page of the wizard: a transparent panel with a border layout (a QVBoxLayout
// without margins here), always of the page area's size. Pages are created forward, each by the
// `nextPage` of the one before, and the frame keeps every page it has shown, so a page is never
// destroyed while the program runs.
class WizardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 418;
    static constexpr int HEIGHT = 331;

    // `previousPage` is the page Go Back returns to; none disables Go Back while this page is shown.
    explicit WizardPage(WizardPage* previousPage);
    ~WizardPage() override;

    WizardPage* previousPage() const { return previousPage_; }

    // Asked when Continue is pressed while this page is shown; no keeps the page.
    virtual bool canContinue();
    // The page that follows (a call may create a new one), or none, which ends the program. The
    // frame takes over the page it shows: it becomes a child of the page area.
    virtual WizardPage* nextPage() = 0;
    // Called once, when the page is shown going forward, before it is put into the page area.
    virtual void activate(WizardHost& host) = 0;

    // The nearest top-level window among this page and its containers, none outside any window.
    QWidget* getWindow() const;

    // Rewrites the label's text as "<html>" lines "</html>", breaking with "<br>" before a word that
    // would make the line wider than `maxWidth` pixels in the label's current font.
    static void wrapLabel(QLabel& label, int maxWidth);

    QSize sizeHint() const override;

protected:
    // Replaces the base's layout (children added to it fill the whole page) by `layout`, or by no
    // layout manager when it is none, so that children keep the geometry they are given.
    void setPageLayout(QLayout* layout);

private:
    WizardPage* previousPage_;
};

} // namespace install::ui
