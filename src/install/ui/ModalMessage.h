#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace install::ui {

// The interface's modal message boxes go through here, so that tests can see a box without a user
// to dismiss it: they put a presenter of their own in place of the toolkit's box.
class ModalMessage {
public:
    struct Request {
        QWidget* owner; // none: the box belongs to no window
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    using Presenter = std::function<void(const Request&)>;

    ModalMessage() = delete;

    // Shows the box with one OK button and returns once it has been dismissed.
    static void show(const Request& request);
    // The box of the interface's unexpected failures: title "Message", information icon.
    static void showInformation(QWidget* owner, const QString& text);

    // Puts `presenter` in place of the toolkit's box (an empty one restores it); answers the one before.
    static Presenter setPresenter(Presenter presenter);
};

} // namespace install::ui
