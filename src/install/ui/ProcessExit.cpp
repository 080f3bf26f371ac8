#include "install/ui/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace install::ui {

namespace {

std::mutex& handlerLock() {
    static std::mutex lock;
    return lock;
}

ProcessExit::Handler& handlerSlot() {
    static ProcessExit::Handler handler;
    return handler;
}

} // namespace

void ProcessExit::exit(int status) {
    Handler handler;
    {
        std::lock_guard guard(handlerLock());
        handler = handlerSlot();
    }
    if (handler) {
        handler(status);
        return;
    }
    // _Exit rather than exit: the toolkit's threads and the sound player's waiter may still run, and
    // static destructors must not pull anything from under them. The streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

ProcessExit::Handler ProcessExit::setHandler(Handler handler) {
    std::lock_guard guard(handlerLock());
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace install::ui
