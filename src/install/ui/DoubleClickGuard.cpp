#include "install/ui/DoubleClickGuard.h"

#include "install/ui/DoubleClickInterval.h"

namespace install::ui {

void DoubleClickGuard::pageChanged() {
    sincePageChange_.start();
}

bool DoubleClickGuard::admitsPress() const {
    // The interval is asked for at each press, so a change the user makes in the system's settings
    // counts from the next press on.
    return !sincePageChange_.isValid() || sincePageChange_.elapsed() >= DoubleClickInterval::get().count();
}

} // namespace install::ui
