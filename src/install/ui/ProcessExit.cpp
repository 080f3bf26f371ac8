#include "install/ui/ProcessExit.h"

#include "platform/sync/LockedSlot.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace install::ui {

namespace {

platform::sync::LockedSlot<ProcessExit::Handler>& handlerSlot() {
    static platform::sync::LockedSlot<ProcessExit::Handler> handler;
    return handler;
}

} // namespace

void ProcessExit::exit(int status) {
    Handler handler = handlerSlot().get();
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
    return handlerSlot().exchange(std::move(handler));
}

} // namespace install::ui
