#pragma once

#include <QAction>
#include <QPointer>

namespace install::ui {

// File > Close: a close request to its window, exactly as the window's close control sends one, so
// the window's listeners and its close operation decide what happens. Command-W.
class CloseWindowAction : public QAction {
    Q_OBJECT
public:
    static constexpr const char* TITLE = "Close";

    CloseWindowAction(QWidget& window, QObject* parent);

    void perform();

private:
    QPointer<QWidget> window_;
};

} // namespace install::ui
