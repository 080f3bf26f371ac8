#include "install/utils/appmenu/CocoaUIEnhancer.h"

#include "ImmediateDisplay.h"
#include "support/CaptureStderr.h"

#include "platform/appkit/NSApplication.h"
#include "platform/objc/NativeEntries.h"
#include "platform/objc/ObjcRuntime.h"
#include "platform/toolkit/ObjectHandles.h"
#include "platform/toolkit/ToolkitError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using install::utils::appmenu::CocoaUIEnhancer;
using install::utils::appmenu::SWTCocoaEnhancerDelegate;
using testsupport::appMenuItem;
namespace objc = platform::objc;
using platform::toolkit::ObjectHandles;
using platform::toolkit::ToolkitError;

namespace {

constexpr long ABOUT = CocoaUIEnhancer::kAboutMenuItem;
constexpr long PREFERENCES = CocoaUIEnhancer::kPreferencesMenuItem;
constexpr long QUIT = CocoaUIEnhancer::kQuitMenuItem;

objc::SEL selector(const char* name) {
    return objc::sel_registerName(name);
}

objc::Class delegateClass() {
    return objc::objc_getClass(SWTCocoaEnhancerDelegate::CLASS_NAME);
}

std::uintptr_t handleOf(objc::id delegate) {
    std::uintptr_t handle = 0;
    objc::object_getInstanceVariable(delegate, CocoaUIEnhancer::SWT_OBJECT, &handle);
    return handle;
}

class CocoaUIEnhancerTest : public ::testing::Test {
protected:
    testsupport::ImmediateDisplay display;
};

} // namespace

TEST_F(CocoaUIEnhancerTest, RegistersTheDelegateClassOncePerProcess) {
    CocoaUIEnhancer first;
    objc::Class cls = delegateClass();
    ASSERT_NE(cls, 0u);
    EXPECT_EQ(objc::class_getSuperclass(cls), objc::objc_getClass("NSObject"));
    objc::Ivar ivar = objc::class_getInstanceVariable(cls, "SWT_OBJECT");
    ASSERT_NE(ivar, 0u);
    EXPECT_STREQ(objc::ivar_getTypeEncoding(ivar), "*");
    EXPECT_EQ(objc::class_getInstanceSize(cls),
              objc::class_getInstanceSize(objc::objc_getClass("NSObject")) + 8);

    objc::Method preferences = objc::class_getInstanceMethod(cls, selector("preferencesMenuItemSelected:"));
    objc::Method about = objc::class_getInstanceMethod(cls, selector("aboutMenuItemSelected:"));
    ASSERT_NE(preferences, 0u);
    ASSERT_NE(about, 0u);
    EXPECT_STREQ(objc::method_getTypeEncoding(preferences), "@:@");
    EXPECT_STREQ(objc::method_getTypeEncoding(about), "@:@");
    EXPECT_NE(objc::method_getImplementation(about), 0u);
    EXPECT_EQ(objc::method_getImplementation(about), objc::method_getImplementation(preferences))
        << "one callback entry behind both";

    std::size_t entries = objc::NativeEntries::available();
    CocoaUIEnhancer second;
    EXPECT_EQ(objc::NativeEntries::available(), entries) << "no second callback";
    EXPECT_EQ(delegateClass(), cls);
}

TEST_F(CocoaUIEnhancerTest, HookingPointsAboutAndPreferencesAtTheDelegateAndDisablesThem) {
    auto quit = appMenuItem(QUIT);
    objc::SEL quitAction = quit->action();
    quit->setEnabled(false);
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();

    const auto& mainMenu = platform::appkit::NSApplication::sharedApplication().mainMenu();
    EXPECT_FALSE(mainMenu->autoenablesItems());
    EXPECT_FALSE(mainMenu->itemAtIndex(0)->submenu()->autoenablesItems());

    objc::id delegate = appMenuItem(ABOUT)->target();
    EXPECT_EQ(objc::object_getClass(delegate), delegateClass());
    EXPECT_NE(handleOf(delegate), 0u) << "the delegate leads back to its enhancer";
    EXPECT_EQ(appMenuItem(ABOUT)->action(), selector("aboutMenuItemSelected:"));
    EXPECT_EQ(appMenuItem(PREFERENCES)->target(), delegate);
    EXPECT_EQ(appMenuItem(PREFERENCES)->action(), selector("preferencesMenuItemSelected:"));
    EXPECT_FALSE(appMenuItem(ABOUT)->isEnabled());
    EXPECT_FALSE(appMenuItem(PREFERENCES)->isEnabled());
    EXPECT_EQ(quit->action(), quitAction) << "Quit keeps the toolkit's own action";
    EXPECT_EQ(quit->target(), objc::nil);
    EXPECT_FALSE(quit->isEnabled()) << "and its state";
    EXPECT_EQ(display.pendingDisposers(), 1u);
}

TEST_F(CocoaUIEnhancerTest, AboutReachesItsHandlerThroughTheDelegateAndPreferencesStaysDisabled) {
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    int about = 0;
    enhancer.setAboutHandler([&about] { ++about; });
    EXPECT_TRUE(appMenuItem(ABOUT)->isEnabled());
    EXPECT_TRUE(appMenuItem(ABOUT)->perform());
    EXPECT_TRUE(appMenuItem(ABOUT)->perform());
    EXPECT_EQ(about, 2);

    EXPECT_FALSE(appMenuItem(PREFERENCES)->isEnabled());
    EXPECT_FALSE(appMenuItem(PREFERENCES)->perform());
    // Even sent straight to the delegate, Preferences runs nothing while no handler is set.
    objc::id delegate = appMenuItem(PREFERENCES)->target();
    EXPECT_EQ(objc::objc_msgSend(delegate, selector("preferencesMenuItemSelected:")), 0u);
    EXPECT_EQ(about, 2);

    int preferences = 0;
    enhancer.setPreferencesHandler([&preferences] { ++preferences; });
    EXPECT_TRUE(appMenuItem(PREFERENCES)->perform());
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(about, 2) << "each selector runs its own handler";

    enhancer.setAboutHandler(nullptr);
    EXPECT_FALSE(appMenuItem(ABOUT)->isEnabled());
}

TEST_F(CocoaUIEnhancerTest, QuitFollowsEveryChangeOnTheInterfaceThread) {
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    auto quit = appMenuItem(QUIT);
    int changes = 0;
    quit->addObserver([&changes](const platform::appkit::NSMenuItem&) { ++changes; });
    int before = display.syncCalls;
    const bool sequence[] = {true, true, false, false, true, false, true};
    for (bool enabled : sequence) {
        enhancer.setQuitItemEnabled(enabled);
        EXPECT_EQ(quit->isEnabled(), enabled);
        // Automatic enabling is off: validation leaves the state as set.
        platform::appkit::NSApplication::sharedApplication().mainMenu()->itemAtIndex(0)->submenu()->update();
        EXPECT_EQ(quit->isEnabled(), enabled);
    }
    EXPECT_EQ(changes, 4) << "Quit starts enabled; the same value again changes nothing";
    EXPECT_EQ(display.syncCalls - before, 7) << "each change handed to the interface thread";
}

TEST_F(CocoaUIEnhancerTest, ASecondEnhancerRegistersNothingAgainAndTakesTheItemsOver) {
    CocoaUIEnhancer first;
    first.earlyStartup();
    objc::id firstDelegate = appMenuItem(ABOUT)->target();
    int firstAbout = 0;
    first.setAboutHandler([&firstAbout] { ++firstAbout; });

    std::size_t entries = objc::NativeEntries::available();
    CocoaUIEnhancer second;
    second.earlyStartup();
    int secondAbout = 0;
    second.setAboutHandler([&secondAbout] { ++secondAbout; });
    EXPECT_EQ(objc::NativeEntries::available(), entries);

    objc::id secondDelegate = appMenuItem(ABOUT)->target();
    EXPECT_NE(secondDelegate, firstDelegate) << "a delegate of its own";
    EXPECT_EQ(appMenuItem(PREFERENCES)->target(), secondDelegate);
    EXPECT_EQ(objc::object_getClass(secondDelegate), objc::object_getClass(firstDelegate));
    appMenuItem(ABOUT)->perform();
    EXPECT_EQ(secondAbout, 1);
    EXPECT_EQ(firstAbout, 0);
    // The first delegate still leads to the first enhancer.
    objc::objc_msgSend(firstDelegate, selector("aboutMenuItemSelected:"));
    EXPECT_EQ(firstAbout, 1);
}

TEST_F(CocoaUIEnhancerTest, TheDisposerReleasesTheDelegateAndDeletesTheHandle) {
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    int about = 0;
    enhancer.setAboutHandler([&about] { ++about; });
    objc::id delegate = appMenuItem(ABOUT)->target();
    std::uintptr_t handle = handleOf(delegate);
    ASSERT_EQ(ObjectHandles::resolve(handle), &enhancer);

    display.dispose();
    EXPECT_EQ(objc::object_getClass(delegate), 0u) << "released";
    EXPECT_EQ(ObjectHandles::resolve(handle), nullptr) << "deleted";
    EXPECT_EQ(appMenuItem(ABOUT)->target(), delegate) << "the item's target is left as it was";
    appMenuItem(ABOUT)->perform();
    EXPECT_EQ(about, 0) << "nothing is reached any more";
}

TEST_F(CocoaUIEnhancerTest, AnEnhancerGoneBeforeTheDisplayLeavesNothingToReach) {
    objc::id delegate = objc::nil;
    std::uintptr_t handle = 0;
    {
        CocoaUIEnhancer enhancer;
        enhancer.earlyStartup();
        enhancer.setAboutHandler([] { FAIL() << "the enhancer is gone"; });
        delegate = appMenuItem(ABOUT)->target();
        handle = handleOf(delegate);
    }
    EXPECT_EQ(ObjectHandles::resolve(handle), nullptr);
    EXPECT_EQ(objc::object_getClass(delegate), 0u);
    appMenuItem(ABOUT)->perform();
    display.dispose();
}

TEST_F(CocoaUIEnhancerTest, ASelectionWithoutHandleOrWithAStrangeSelectorIsIgnored) {
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    int about = 0;
    enhancer.setAboutHandler([&about] { ++about; });

    SWTCocoaEnhancerDelegate bare;
    bare.alloc().init();
    ASSERT_NE(bare.id(), objc::nil);
    EXPECT_EQ(handleOf(bare.id()), 0u);
    EXPECT_EQ(objc::objc_msgSend(bare.id(), selector("aboutMenuItemSelected:")), 0u);
    EXPECT_EQ(about, 0);
    bare.release();

    auto receiver = static_cast<std::int64_t>(appMenuItem(ABOUT)->target());
    EXPECT_EQ(CocoaUIEnhancer::actionProc(receiver, std::int64_t{0x1234560}, std::int64_t{0}), 0);
    EXPECT_EQ(about, 0);
    EXPECT_EQ(CocoaUIEnhancer::actionProc(
                  receiver, static_cast<std::int64_t>(selector("aboutMenuItemSelected:")), std::int64_t{0}),
              0);
    EXPECT_EQ(about, 1);
}

TEST_F(CocoaUIEnhancerTest, NoHandleLeftRaisesTheToolkitErrorAndLeavesTheItemsUnhooked) {
    CocoaUIEnhancer enhancer;
    objc::SEL aboutAction = appMenuItem(ABOUT)->action();
    int filler = 0;
    std::vector<std::uintptr_t> taken;
    while (ObjectHandles::available() > 0)
        taken.push_back(ObjectHandles::create(&filler));
    try {
        enhancer.earlyStartup();
        ADD_FAILURE() << "no error";
    } catch (const ToolkitError& error) {
        EXPECT_EQ(error.code(), ToolkitError::ERROR_NO_HANDLES);
    }
    for (std::uintptr_t handle : taken)
        ObjectHandles::remove(handle);
    EXPECT_EQ(appMenuItem(ABOUT)->action(), aboutAction);
    EXPECT_EQ(appMenuItem(ABOUT)->target(), objc::nil);
    EXPECT_EQ(display.pendingDisposers(), 0u);
}

TEST_F(CocoaUIEnhancerTest, OtherFailuresAreWrittenWithTheirTraceAndTheInterfaceGoesOn) {
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    enhancer.setAboutHandler([] { throw std::runtime_error("the About window broke"); });
    {
        testsupport::CaptureStderr capture;
        EXPECT_TRUE(appMenuItem(ABOUT)->perform());
        EXPECT_NE(capture.text().find("the About window broke"), std::string::npos);
    }

    // Without a main menu the hooks write what failed; the disposer is still arranged.
    auto& application = platform::appkit::NSApplication::sharedApplication();
    auto kept = application.mainMenu();
    application.setMainMenu(nullptr);
    CocoaUIEnhancer orphan;
    {
        testsupport::CaptureStderr capture;
        orphan.earlyStartup();
        orphan.setQuitItemEnabled(true);
        EXPECT_NE(capture.text().find("no main menu"), std::string::npos);
    }
    EXPECT_EQ(display.pendingDisposers(), 2u);
    application.setMainMenu(kept);
}
