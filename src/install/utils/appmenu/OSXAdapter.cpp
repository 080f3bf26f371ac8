#include "install/utils/appmenu/OSXAdapter.h"

#include "install/utils/appmenu/CocoaUIEnhancer.h"

namespace install::utils::appmenu {

namespace {

// Kept until the process ends and never destroyed: the display may still run its disposer late.
CocoaUIEnhancer* enhancer = nullptr;

} // namespace

void OSXAdapter::setQuitEnabled(bool enabled) {
    getEnhancer().setQuitItemEnabled(enabled);
}

void OSXAdapter::installAboutHandler(std::function<void()> handler) {
    getEnhancer().setAboutHandler(std::move(handler));
}

CocoaUIEnhancer& OSXAdapter::getEnhancer() {
    if (!enhancer) {
        // Stored before the hooking, so that the hook object exists even when hooking fails.
        enhancer = new CocoaUIEnhancer();
        enhancer->earlyStartup();
    }
    return *enhancer;
}

} // namespace install::utils::appmenu
