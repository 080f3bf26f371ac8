#pragma once

#include <QElapsedTimer>

namespace install::ui {

// Keeps the second click of a double click from pressing what the first click's page change has
// just put under the pointer or made Return's default: a press by the user that comes within the
// double-click interval after the page changed was meant for the page before, and is not taken.
class DoubleClickGuard {
public:
    // A new page is shown from now on.
    void pageChanged();

    // Whether a press by the user that arrives now is to be taken.
    bool admitsPress() const;

private:
    QElapsedTimer sincePageChange_;
};

} // namespace install::ui
