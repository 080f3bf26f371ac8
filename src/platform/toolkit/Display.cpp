/*
 * The process-wide default display lives in one atomic pointer, so threads may read and replace it
 * without a lock.
 */
#include "platform/toolkit/Display.h"

#include <atomic>

namespace platform::toolkit {

namespace {

std::atomic<Display*> defaultDisplay{nullptr};

} // namespace

Display* Display::getDefault() {
    return defaultDisplay.load();
}

void Display::setDefault(Display* display) {
    defaultDisplay.store(display);
}

} // namespace platform::toolkit
