#pragma once

#include <QMainWindow>

class QCloseEvent;

namespace install::ui {

// A top-level window of the installer with its own menu bar, as the main window and the About window
// are. What a close request does beyond its listeners (event filters on the window, which see the
// request first) is the window's close operation: nothing at all, or hiding the window for later use.
class FrameWindow : public QMainWindow {
    Q_OBJECT
public:
    enum class CloseOperation { DoNothing, Hide };

    explicit FrameWindow(const QString& title);
    ~FrameWindow() override;

    void setCloseOperation(CloseOperation operation) { closeOperation_ = operation; }
    CloseOperation closeOperation() const { return closeOperation_; }

    // Sizes the window to the preferred size of its contents and menu bar.
    void pack();
    // Fixes the window at its present size; its title bar keeps the close and minimise controls only.
    void setNotResizable();
    // Places the window in the middle of the whole screen by its outer size.
    void centreOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CloseOperation closeOperation_ = CloseOperation::Hide;
};

} // namespace install::ui
