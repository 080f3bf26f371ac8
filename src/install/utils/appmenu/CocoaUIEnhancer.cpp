#include "install/utils/appmenu/CocoaUIEnhancer.h"

#include "install/utils/ErrorTrace.h"

#include "platform/appkit/NSApplication.h"
#include "platform/objc/ObjcRuntime.h"
#include "platform/toolkit/Display.h"
#include "platform/toolkit/ObjectHandles.h"
#include "platform/toolkit/ToolkitError.h"

#include <stdexcept>

namespace install::utils::appmenu {

namespace objc = platform::objc;
using platform::appkit::NSApplication;
using platform::appkit::NSMenu;
using platform::appkit::NSMenuItem;
using platform::toolkit::Callback;
using platform::toolkit::Display;
using platform::toolkit::ObjectHandles;
using platform::toolkit::ToolkitError;

namespace {

constexpr const char* ACTION_TYPES = "@:@";
constexpr const char* PREFERENCES_SELECTOR = "preferencesMenuItemSelected:";
constexpr const char* ABOUT_SELECTOR = "aboutMenuItemSelected:";

// Work for the interface thread: through the display, or at once when there is none to hand it to.
void onInterfaceThread(const std::function<void()>& task) {
    if (Display* display = Display::getDefault())
        display->syncExec(task);
    else
        task();
}

// Called inside a handler: writes the error being handled.
void writeCurrentTrace() {
    traced([] { throw; });
}

std::shared_ptr<NSMenu> applicationMenu() {
    const std::shared_ptr<NSMenu>& mainMenu = NSApplication::sharedApplication().mainMenu();
    if (!mainMenu)
        throw std::logic_error("the application has no main menu");
    const std::shared_ptr<NSMenu>& menu = mainMenu->itemAtIndex(0)->submenu();
    if (!menu)
        throw std::logic_error("the main menu's first item has no application menu");
    return menu;
}

} // namespace

CocoaUIEnhancer::CocoaUIEnhancer(PtrClass width) : width_(width) {
    if (sel_preferencesMenuItemSelected_ != 0)
        return;
    try {
        registerDelegateClass();
    } catch (const ToolkitError&) {
        throw;
    } catch (...) {
        writeCurrentTrace();
    }
}

CocoaUIEnhancer::~CocoaUIEnhancer() {
    dispose();
}

void CocoaUIEnhancer::registerDelegateClass() {
    // The callback lives as long as the process: the registered class leads to it for good. An earlier
    // registration that failed after making it leaves it for this one.
    if (!proc3Args) {
        auto callback = std::make_unique<Callback>(
            static_cast<Callback::Proc64>(&CocoaUIEnhancer::actionProc),
            static_cast<Callback::Proc32>(&CocoaUIEnhancer::actionProc), pointerSizeOf(width_));
        if (callback->getAddress() == 0)
            throw ToolkitError(ToolkitError::ERROR_NO_MORE_CALLBACKS);
        proc3Args = callback.release();
        registeredWidth_ = width_;
    }
    std::int64_t entry = convertToLong(fromPlatform(proc3Args->getAddress(), registeredWidth_));

    std::int64_t cls = objc_allocateClassPair(SWTCocoaEnhancerDelegate::CLASS_NAME);
    sel_preferencesMenuItemSelected_ = class_addMethod(cls, PREFERENCES_SELECTOR, entry);
    sel_aboutMenuItemSelected_ = class_addMethod(cls, ABOUT_SELECTOR, entry);
    invokeMethod(width_, objc::objc_registerClassPair, cls);
}

std::int64_t CocoaUIEnhancer::objc_allocateClassPair(const char* name) {
    std::int64_t nsObject = convertToLong(fromPlatform(objc::objc_getClass("NSObject"), width_));
    std::int64_t cls = invokeMethod(width_, objc::objc_allocateClassPair, nsObject, name, std::int64_t{0});
    // Without a class every later step would go to nil and the selectors would claim a registration
    // that never happened; the next enhancer tries again instead.
    if (cls == 0)
        throw std::runtime_error(std::string("the run-time class ") + name + " cannot be created");
    int size = pointerSizeOf(width_);
    std::uint8_t alignment = size == 4 ? 2 : 3;
    invokeMethod(width_, objc::class_addIvar, cls, SWT_OBJECT, static_cast<std::size_t>(size), alignment,
                 "*");
    return cls;
}

std::int64_t CocoaUIEnhancer::class_addMethod(std::int64_t cls, const char* name, std::int64_t entry) {
    std::int64_t sel = invokeMethod(width_, objc::sel_registerName, name);
    invokeMethod(width_, objc::class_addMethod, cls, sel, entry, ACTION_TYPES);
    return sel;
}

void CocoaUIEnhancer::earlyStartup() {
    onInterfaceThread([this] { startupInUI(); });
}

void CocoaUIEnhancer::startupInUI() {
    try {
        initDelegateObject();
    } catch (const ToolkitError& error) {
        if (error.code() == ToolkitError::ERROR_NO_HANDLES)
            throw;
        writeTrace(error);
        return;
    } catch (...) {
        writeCurrentTrace();
        return;
    }
    hookApplicationMenu();
    try {
        Display* display = Display::getDefault();
        if (!display)
            throw std::logic_error("no display to clean up the application menu's delegate with");
        display->disposeExec(createDisposer());
    } catch (...) {
        writeCurrentTrace();
    }
}

void CocoaUIEnhancer::initDelegateObject() {
    delegateRef = invokeMethod(width_, ObjectHandles::create, static_cast<void*>(this));
    if (delegateRef == 0)
        throw ToolkitError(ToolkitError::ERROR_NO_HANDLES);
    delegate = std::make_unique<SWTCocoaEnhancerDelegate>();
    delegate->alloc().init();
    std::int64_t object = convertToLong(fromPlatform(delegate->id(), width_));
    invokeMethod(width_, objc::object_setInstanceVariable, object, SWT_OBJECT, delegateRef);
}

void CocoaUIEnhancer::hookApplicationMenu() {
    try {
        const std::shared_ptr<NSMenu>& mainMenu = NSApplication::sharedApplication().mainMenu();
        if (!mainMenu)
            throw std::logic_error("the application has no main menu");
        mainMenu->setAutoenablesItems(false);
        std::shared_ptr<NSMenu> menu = applicationMenu();
        menu->setAutoenablesItems(false);
        NSMenuItem& about = *menu->itemAtIndex(kAboutMenuItem);
        setMenuItemAction(about, sel_aboutMenuItemSelected_);
        about.setEnabled(false);
        NSMenuItem& preferences = *menu->itemAtIndex(kPreferencesMenuItem);
        setMenuItemAction(preferences, sel_preferencesMenuItemSelected_);
        preferences.setEnabled(false);
    } catch (...) {
        writeCurrentTrace();
    }
}

void CocoaUIEnhancer::setMenuItemAction(NSMenuItem& item, std::int64_t selector) {
    item.setTarget(delegate ? delegate->id() : objc::nil);
    invokeMethod(
        width_, [&item](objc::SEL action) { item.setAction(action); }, selector);
}

std::function<void()> CocoaUIEnhancer::createDisposer() {
    return [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock())
            dispose();
    };
}

void CocoaUIEnhancer::dispose() {
    if (delegateRef != 0) {
        try {
            invokeMethod(width_, ObjectHandles::remove, delegateRef);
        } catch (...) {
            writeCurrentTrace();
        }
    }
    delegateRef = 0;
    // The delegate's variable and the items' target stay as they are; the object behind them is gone.
    if (delegate) {
        delegate->release();
        delegate.reset();
    }
}

void CocoaUIEnhancer::setAboutHandler(std::function<void()> handler) {
    aboutHandler = std::move(handler);
    setItemEnabled(kAboutMenuItem, static_cast<bool>(aboutHandler));
}

void CocoaUIEnhancer::setPreferencesHandler(std::function<void()> handler) {
    preferencesHandler = std::move(handler);
    setItemEnabled(kPreferencesMenuItem, static_cast<bool>(preferencesHandler));
}

void CocoaUIEnhancer::setQuitItemEnabled(bool enabled) {
    setItemEnabled(kQuitMenuItem, enabled);
}

void CocoaUIEnhancer::setItemEnabled(long index, bool enabled) {
    // A menu that cannot be reached must not take the caller's page change down with it.
    try {
        onInterfaceThread([this, index, enabled] { getAppMenuItem(index)->setEnabled(enabled); });
    } catch (...) {
        writeCurrentTrace();
    }
}

std::shared_ptr<NSMenuItem> CocoaUIEnhancer::getAppMenuItem(long index) {
    return applicationMenu()->itemAtIndex(index);
}

std::int64_t CocoaUIEnhancer::actionProc(std::int64_t id, std::int64_t sel, std::int64_t) {
    std::int64_t jniRef = 0;
    OS_object_getInstanceVariable(id, SWT_OBJECT, jniRef, registeredWidth_);
    if (jniRef == 0)
        return 0;
    auto* enhancer =
        static_cast<CocoaUIEnhancer*>(invokeMethod(registeredWidth_, ObjectHandles::resolve, jniRef));
    if (enhancer)
        enhancer->onSelector(sel);
    return 0;
}

std::int32_t CocoaUIEnhancer::actionProc(std::int32_t id, std::int32_t sel, std::int32_t arg) {
    return static_cast<std::int32_t>(actionProc(convertToLong(id), convertToLong(sel), convertToLong(arg)));
}

void CocoaUIEnhancer::onSelector(std::int64_t selector) {
    if (selector == sel_aboutMenuItemSelected_)
        runHandler(aboutHandler);
    else if (selector == sel_preferencesMenuItemSelected_)
        runHandler(preferencesHandler);
}

void CocoaUIEnhancer::runHandler(const std::function<void()>& handler) {
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        writeCurrentTrace();
    }
}

} // namespace install::utils::appmenu
