#pragma once

#include "install/utils/appmenu/CocoaUtil.h"
#include "install/utils/appmenu/SWTCocoaEnhancerDelegate.h"

#include "platform/appkit/NSMenuItem.h"
#include "platform/toolkit/Callback.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace install::utils::appmenu {

// The hooks in the application menu: About and Preferences are pointed at a delegate object of a
// run-time class registered here once per process, whose two action methods lead through one callback
// entry back to this object; Quit keeps the toolkit's own action and only its enabled state is driven
// from here. The application menu is looked up afresh at every use, because the toolkit swaps the
// windows' menus in and out of the main menu but always keeps the application menu as item 0.
//
// Everything runs on the interface thread; calls from elsewhere are handed to it and wait.
class CocoaUIEnhancer : public CocoaUtil {
public:
    static constexpr long kAboutMenuItem = 0;
    static constexpr long kPreferencesMenuItem = 2;
    static constexpr long kQuitMenuItem = 10;

    // The delegate's instance variable that carries the handle back to its enhancer.
    static constexpr const char SWT_OBJECT[] = "SWT_OBJECT";

    // Registers the delegate class when no enhancer has yet. Raises the toolkit's no-more-callbacks
    // error when no callback entry is left; other failures of the registration are written to the
    // error output and the object is made all the same. `width` is the pointer width of the platform
    // calls, the platform's own unless a caller needs the other form.
    explicit CocoaUIEnhancer(PtrClass width = PTR_CLASS);
    // Deletes the handle and releases the delegate if the display has not done so yet, so that no
    // selection can lead to an enhancer that is gone.
    ~CocoaUIEnhancer();
    CocoaUIEnhancer(const CocoaUIEnhancer&) = delete;
    CocoaUIEnhancer& operator=(const CocoaUIEnhancer&) = delete;

    // Makes the delegate, hooks the menu and arranges the clean-up at the display's disposal, on the
    // interface thread. Raises the toolkit's no-more-handles error when no handle is left.
    void earlyStartup();

    // A handler enables its item; none disables it.
    void setAboutHandler(std::function<void()> handler);
    void setPreferencesHandler(std::function<void()> handler);
    void setQuitItemEnabled(bool enabled);

    // What the delegate's action methods run: hands the selection to the receiver's enhancer. Answers
    // 0 (nil). The 32-bit form widens its arguments to the 64-bit one.
    static std::int64_t actionProc(std::int64_t id, std::int64_t sel, std::int64_t arg);
    static std::int32_t actionProc(std::int32_t id, std::int32_t sel, std::int32_t arg);

private:
    void registerDelegateClass();
    std::int64_t objc_allocateClassPair(const char* name);
    std::int64_t class_addMethod(std::int64_t cls, const char* name, std::int64_t entry);

    void startupInUI();
    void initDelegateObject();
    void hookApplicationMenu();
    void setMenuItemAction(platform::appkit::NSMenuItem& item, std::int64_t selector);
    std::function<void()> createDisposer();
    void dispose();
    void onSelector(std::int64_t selector);
    void setItemEnabled(long index, bool enabled);
    std::shared_ptr<platform::appkit::NSMenuItem> getAppMenuItem(long index);
    static void runHandler(const std::function<void()>& handler);

    // Process-wide, from the registration on.
    static inline std::int64_t sel_preferencesMenuItemSelected_ = 0;
    static inline std::int64_t sel_aboutMenuItemSelected_ = 0;
    static inline platform::toolkit::Callback* proc3Args = nullptr;
    static inline PtrClass registeredWidth_ = PTR_CLASS;

    PtrClass width_;
    std::unique_ptr<SWTCocoaEnhancerDelegate> delegate;
    std::int64_t delegateRef = 0;
    std::function<void()> aboutHandler;
    std::function<void()> preferencesHandler;
    // Lets the disposer kept by the display tell whether this object still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace install::utils::appmenu
