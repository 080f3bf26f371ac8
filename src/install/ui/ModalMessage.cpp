/*
 * Sends each message through one process-wide slot: a presenter found there gets the request,
 * otherwise a QMessageBox shows it.
 */
#include "install/ui/ModalMessage.h"

#include "platform/sync/LockedSlot.h"

#include <utility>

namespace install::ui {

namespace {

// A local static is built on first use, so it does not depend on the order in which globals are
// initialised.
platform::sync::LockedSlot<ModalMessage::Presenter>& presenterSlot() {
    static platform::sync::LockedSlot<ModalMessage::Presenter> presenter;
    return presenter;
}

void showToolkitBox(const ModalMessage::Request& request) {
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.owner);
    box.exec();
}

} // namespace

void ModalMessage::show(const Request& request) {
    // The call goes through a local copy, which stays alive even if the presenter is replaced
    // meanwhile.
    Presenter presenter = presenterSlot().get();
    if (presenter)
        presenter(request);
    else
        showToolkitBox(request);
}

void ModalMessage::showInformation(QWidget* owner, const QString& text) {
    show({owner, QStringLiteral("Message"), text, QMessageBox::Information});
}

ModalMessage::Presenter ModalMessage::setPresenter(Presenter presenter) {
    return presenterSlot().exchange(std::move(presenter));
}

} // namespace install::ui
