#pragma once

#include <QAction>
#include <QPointer>

namespace install::ui {

// Window > Minimize: minimises its window, but only while that window is the active one, so the
// shortcut of a bar whose window is in the background does nothing. Command-M.
class MinimizeWindowAction : public QAction {
    Q_OBJECT
public:
    static constexpr const char* TITLE = "Minimize";

    MinimizeWindowAction(QWidget& window, QObject* parent);

    void perform();

private:
    QPointer<QWidget> window_;
};

} // namespace install::ui
