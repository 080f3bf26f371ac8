/*
 * Answers the override when there is one and otherwise asks Qt's style hints anew at each call.
 */
#include "install/ui/DoubleClickInterval.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#include <utility>

namespace install::ui {

namespace {

std::optional<DoubleClickInterval::Milliseconds>& overrideSlot() {
    // Initialised by the first call, whether from get or setOverride, so even the first
    // setOverride answers the environment's value as the previous one.
    static std::optional<DoubleClickInterval::Milliseconds> interval =
        DoubleClickInterval::parse(qEnvironmentVariable("VORN_DOUBLE_CLICK_INTERVAL_MS"));
    return interval;
}

} // namespace

DoubleClickInterval::Milliseconds DoubleClickInterval::get() {
    if (const auto& interval = overrideSlot())
        return *interval;
    return Milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

std::optional<DoubleClickInterval::Milliseconds>
DoubleClickInterval::setOverride(std::optional<Milliseconds> interval) {
    return std::exchange(overrideSlot(), interval);
}

std::optional<DoubleClickInterval::Milliseconds> DoubleClickInterval::parse(const QString& value) {
    bool isNumber = false;
    const int milliseconds = value.toInt(&isNumber);
    // toInt answers 0 for text such as "abc", so without the flag a mistyped value would count as
    // an interval of 0.
    if (!isNumber || milliseconds < 0)
        return std::nullopt;
    return Milliseconds(milliseconds);
}

} // namespace install::ui
