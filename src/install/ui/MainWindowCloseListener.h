#pragma once

#include <QObject>
#include <QPointer>

namespace install::ui {

class WizardPanel;

// Watches the main window for close requests (from its close control or File > Close) and ends the
// process with status 0 when the wizard allows quitting; otherwise the request is left to the
// window, whose close operation does nothing. Every other event passes untouched.
class MainWindowCloseListener : public QObject {
    Q_OBJECT
public:
    // Listens to `window`, whose child it becomes.
    MainWindowCloseListener(WizardPanel& wizard, QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

    void windowClosing();

private:
    QPointer<WizardPanel> wizard_;
};

} // namespace install::ui
