/*
 * Asks a question with the caller's own list of buttons and answers with the index of the one
 * pressed, or with none when the box was closed. A presenter in the process-wide slot takes the
 * place of the toolkit's box and must answer in the same terms.
 */
#include "install/ui/ModalOption.h"

#include "install/ui/BlankTitleBar.h"
#include "platform/sync/LockedSlot.h"

#include <QPushButton>

#include <utility>
#include <vector>

namespace install::ui {

namespace {

platform::sync::LockedSlot<ModalOption::Presenter>& presenterSlot() {
    static platform::sync::LockedSlot<ModalOption::Presenter> presenter;
    return presenter;
}

// QMessageBox arranges buttons by role in the platform's manner, so their order on screen can
// differ from that of the list.
QMessageBox::ButtonRole roleOf(int option) {
    switch (option) {
    case 0:
        return QMessageBox::YesRole;
    case 1:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::ActionRole;
    }
}

std::optional<int> showToolkitBox(const ModalOption::Request& request) {
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::NoButton, request.owner);
    BlankTitleBar::keep(box);
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < request.options.size(); ++i)
        buttons.push_back(box.addButton(request.options[i], roleOf(i)));
    // An index outside the list, such as -1 or 2 with two options, sets no default button here.
    if (request.defaultOption >= 0 && request.defaultOption < static_cast<int>(buttons.size()))
        box.setDefaultButton(buttons[static_cast<size_t>(request.defaultOption)]);
    // Escape and the window's close control close the box without an answer, rather than pressing
    // whichever button the toolkit would take for the escape button.
    auto* closed = box.addButton(QMessageBox::Cancel);
    closed->hide();
    box.setEscapeButton(closed);
    box.exec();
    // The answer is found by comparing pointers, not positions: with two options, pressing the
    // second gives 1. The hidden Cancel button is not in the vector, so Escape matches nothing and
    // gives none.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

std::optional<int> ModalOption::show(const Request& request) {
    Presenter presenter = presenterSlot().get();
    return presenter ? presenter(request) : showToolkitBox(request);
}

ModalOption::Presenter ModalOption::setPresenter(Presenter presenter) {
    return presenterSlot().exchange(std::move(presenter));
}

} // namespace install::ui
