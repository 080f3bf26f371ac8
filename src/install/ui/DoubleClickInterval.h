#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace install::ui {

// How long after a page change a press of Continue by the user still belongs to the double click
// that changed the page: the system's double-click interval, which the user may change at any time.
//
// A test seam takes its place. The end-to-end tests, whose clicks come faster than any user's, start
// the bundle with VORN_DOUBLE_CLICK_INTERVAL_MS=0 in its environment; the variable is read once, when
// the interval is first asked for. In-process tests call setOverride instead. Used on the interface
// thread only.
class DoubleClickInterval {
public:
    using Milliseconds = std::chrono::milliseconds;

    DoubleClickInterval() = delete;

    static Milliseconds get();

    // Puts `interval` in place of the system's (none goes back to the system's, whatever the
    // environment said); answers the one in place before.
    static std::optional<Milliseconds> setOverride(std::optional<Milliseconds> interval);

    // The interval a VORN_DOUBLE_CLICK_INTERVAL_MS value names: a whole number of milliseconds, 0 or
    // more. Anything else names none, and leaves the system's in force.
    static std::optional<Milliseconds> parse(const QString& value);
};

} // namespace install::ui
