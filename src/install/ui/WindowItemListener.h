#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace install::ui {

// The Window menu's check item, titled with the main window's title. From the About window's bar it
// always brings the main window to the front; from the main window's own bar only when that window
// is minimised. Either way the check mark is then put back, so that it goes on telling whether the
// bar is the main window's, whatever the toolkit toggled on the choice.
class WindowItemListener : public QObject {
    Q_OBJECT
public:
    // Listens to `item`, whose child it becomes.
    WindowItemListener(bool forAbout, QAction& item);

    void actionPerformed();

private:
    bool forAbout_;
    QPointer<QAction> item_;
};

} // namespace install::ui
