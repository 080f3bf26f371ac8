#include "install/ui/ModalMessage.h"

#include <mutex>
#include <utility>

namespace install::ui {

namespace {

std::mutex& presenterLock() {
    static std::mutex lock;
    return lock;
}

ModalMessage::Presenter& presenterSlot() {
    static ModalMessage::Presenter presenter;
    return presenter;
}

void showToolkitBox(const ModalMessage::Request& request) {
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.owner);
    box.exec();
}

} // namespace

void ModalMessage::show(const Request& request) {
    Presenter presenter;
    {
        std::lock_guard guard(presenterLock());
        presenter = presenterSlot();
    }
    if (presenter)
        presenter(request);
    else
        showToolkitBox(request);
}

void ModalMessage::showInformation(QWidget* owner, const QString& text) {
    show({owner, QStringLiteral("Message"), text, QMessageBox::Information});
}

ModalMessage::Presenter ModalMessage::setPresenter(Presenter presenter) {
    std::lock_guard guard(presenterLock());
    return std::exchange(presenterSlot(), std::move(presenter));
}

} // namespace install::ui
