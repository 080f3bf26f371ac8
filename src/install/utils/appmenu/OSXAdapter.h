#pragma once

#include "install/utils/ErrorTrace.h"

#include <exception>
#include <functional>

namespace install::utils::appmenu {

class CocoaUIEnhancer;

// The one door the interface goes through to reach the application menu: enabling Quit as the wizard
// allows and routing About to the installer's own window. The hook object behind it is made on first
// use, on the interface thread, and lives until the process ends.
class OSXAdapter {
public:
    OSXAdapter() = delete;

    // Enables or disables the application menu's Quit item.
    static void setQuitEnabled(bool enabled);

    // After this, choosing About in the application menu calls `operation` on `target` (no arguments,
    // its answer ignored) on the interface thread, and the About item is enabled.
    template <typename Target, typename Result>
    static void setAboutHandler(Target* target, Result (Target::*operation)()) {
        installAboutHandler(createRunnable(target, operation));
    }

private:
    static CocoaUIEnhancer& getEnhancer();
    static void installAboutHandler(std::function<void()> handler);

    // A handler that calls the operation and keeps any failure of it from leaving the menu selection:
    // it is written with its trace to the error output instead.
    template <typename Target, typename Result>
    static std::function<void()> createRunnable(Target* target, Result (Target::*operation)()) {
        return [target, operation] { traced([&] { static_cast<void>((target->*operation)()); }); };
    }
};

} // namespace install::utils::appmenu
