#pragma once

#include <QApplication>
#include <QFont>

namespace install::ui {

// The toolkit's application object of the interface. Whatever an event handler or a task posted to
// the interface thread throws is written with its trace to the error output, and the event loop goes
// on; the toolkit's own errors are dropped, except a disposed display, which ends the loop. Qt's own
// messages go through ToolkitMessages from before the platform starts. Every widget that sets no font
// of its own writes in the interface font.
class InterfaceApplication : public QApplication {
    Q_OBJECT
public:
    static constexpr const char* APPLICATION_NAME = "Vorn II Installer";

    // The arguments of the process are not handed to the toolkit: only the program's name. When no
    // display can be opened, the process ends here (ToolkitMessages).
    InterfaceApplication();
    ~InterfaceApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // "Lucida Grande", plain, at the size of the pages' plain text.
    static QFont interfaceFont();
};

} // namespace install::ui
