#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace install::ui {

// Qt's X11 back end never leaves a title bar empty: a window without a title is shown with the
// application's name. Nor does a window manager take an empty name for one: openbox, finding no text
// in either name property, shows "Unnamed Window". A window watched here keeps a blank title bar
// while its title is empty, its name being made one empty string whenever its native window is made,
// shown or retitled. Other platforms show an empty title as it is, so nothing is done there.
class BlankTitleBar : public QObject {
    Q_OBJECT
public:
    // Watches `window`, whose child it becomes.
    static void keep(QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BlankTitleBar(QWidget& window);
    void clear();

    QPointer<QWidget> window_;
};

} // namespace install::ui
