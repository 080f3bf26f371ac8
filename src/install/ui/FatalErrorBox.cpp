/*
 * Wraps the message in one closure holding its own QString copy, then runs it directly or posts it
 * to the application's thread and blocks.
 */
#include "install/ui/FatalErrorBox.h"

#include "install/ui/ModalMessage.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace install::ui {

void FatalErrorBox::show(const std::string& message) {
    QCoreApplication* application = QCoreApplication::instance();
    // The cast yields null both for no application object and for one without widgets.
    if (!qobject_cast<QApplication*>(application))
        return;
    auto showBox = [text = QString::fromStdString(message)] { ModalMessage::showInformation(nullptr, text); };
    // A blocking queued call aimed at the caller's own thread would deadlock, so that thread runs
    // the box directly.
    if (QThread::currentThread() == application->thread())
        showBox();
    else
        QMetaObject::invokeMethod(application, showBox, Qt::BlockingQueuedConnection);
}

} // namespace install::ui
