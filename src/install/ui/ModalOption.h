#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace install::ui {

// The interface's modal option boxes (a message with buttons of its own) go through here, so that
// tests can answer one without a user: they put a presenter of their own in place of the toolkit's
// box.
class ModalOption {
public:
    struct Request {
        QWidget* owner; // none: the box belongs to no window
        QString title;
        QString text;
        QMessageBox::Icon icon;
        // The buttons' texts, the box's yes answer first and its no answer second.
        QStringList options;
        // The option Return presses.
        int defaultOption;
    };
    // Answers the index of the option pressed, none when the box was closed without a button.
    using Presenter = std::function<std::optional<int>(const Request&)>;

    ModalOption() = delete;

    // Shows the box and returns once the user has answered.
    static std::optional<int> show(const Request& request);

    // Puts `presenter` in place of the toolkit's box (an empty one restores it); answers the one before.
    static Presenter setPresenter(Presenter presenter);
};

} // namespace install::ui
