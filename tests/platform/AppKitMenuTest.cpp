#include "platform/appkit/ApplicationMenu.h"
#include "platform/appkit/NSApplication.h"
#include "platform/objc/NativeEntries.h"
#include "platform/objc/ObjcRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::appkit;
using namespace platform::objc;

namespace {

// A run-time object whose class answers one action, recording what reached it.
class RecordingTarget {
public:
    explicit RecordingTarget(const std::string& stem) {
        // A class of its own each time: names are taken for the life of the process.
        static int made = 0;
        std::string className = stem + std::to_string(made++);
        entry_ = NativeEntries::add([this](std::uintptr_t receiver, std::uintptr_t selector, std::uintptr_t) {
            received.push_back({receiver, selector});
            return std::uintptr_t{0};
        });
        Class cls = objc_allocateClassPair(objc_getClass("NSObject"), className.c_str(), 0);
        class_addMethod(cls, action, entry_, "@:@");
        objc_registerClassPair(cls);
        object = objc_msgSend(objc_msgSend(cls, sel_registerName("alloc")), sel_registerName("init"));
    }
    ~RecordingTarget() { NativeEntries::remove(entry_); }

    SEL action = sel_registerName("appKitTestChosen:");
    id object = nil;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> received;

private:
    IMP entry_ = 0;
};

} // namespace

TEST(ApplicationMenu, HasTheStandardItemsWithAboutPreferencesAndQuitInTheirPlaces) {
    auto main = ApplicationMenu::mainMenu("Demo");
    ASSERT_EQ(main->numberOfItems(), 1);
    EXPECT_EQ(main->itemAtIndex(0)->title(), "Demo");
    auto menu = main->itemAtIndex(0)->submenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Demo");
    std::vector<std::string> titles;
    for (long i = 0; i < menu->numberOfItems(); ++i)
        titles.push_back(menu->itemAtIndex(i)->isSeparatorItem() ? "-" : menu->itemAtIndex(i)->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"About Demo", "-", "Preferences...", "-", "Services", "-",
                                                "Hide Demo", "Hide Others", "Show All", "-", "Quit Demo"}));
    EXPECT_EQ(menu->itemAtIndex(ApplicationMenu::QUIT_INDEX)->keyEquivalent(), "q");
    EXPECT_EQ(menu->itemAtIndex(ApplicationMenu::QUIT_INDEX)->action(), sel_registerName("terminate:"));
    EXPECT_TRUE(menu->itemAtIndex(ApplicationMenu::SERVICES_INDEX)->submenu());
    EXPECT_THROW(menu->itemAtIndex(11), std::out_of_range);
    EXPECT_THROW(menu->itemAtIndex(-1), std::out_of_range);
}

TEST(NSMenuItem, ChoosingSendsTheActionToTheTargetThroughTheRunTime) {
    RecordingTarget target("AppKitTestTarget");
    NSMenuItem item("Fire", "");
    item.setTarget(target.object);
    EXPECT_FALSE(item.perform()) << "no action yet";
    item.setAction(target.action);
    EXPECT_TRUE(item.perform());
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].first, target.object);
    EXPECT_EQ(target.received[0].second, target.action);

    item.setEnabled(false);
    EXPECT_FALSE(item.perform()) << "a disabled item cannot be chosen";
    EXPECT_EQ(target.received.size(), 1u);
}

TEST(NSMenuItem, AnActionWithoutTargetGoesToTheApplication) {
    NSApplication& application = NSApplication::sharedApplication();
    SEL action = sel_registerName("appKitTestApplicationAction:");
    int handled = 0;
    NSMenuItem item("App", "", action);
    EXPECT_FALSE(item.perform()) << "nobody answers it yet";
    application.setActionHandler(action, [&handled] { ++handled; });
    EXPECT_TRUE(item.perform());
    EXPECT_EQ(handled, 1);
    application.setActionHandler(action, nullptr);
    EXPECT_FALSE(application.respondsToAction(action));
}

TEST(NSMenuItem, ObserversHearEachChangeOfTheEnabledStateOnce) {
    NSMenuItem item("Watched", "");
    std::vector<bool> heard;
    int token =
        item.addObserver([&heard](const NSMenuItem& changed) { heard.push_back(changed.isEnabled()); });
    item.setEnabled(false);
    item.setEnabled(false);
    item.setEnabled(true);
    item.removeObserver(token);
    item.setEnabled(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(NSMenu, AutomaticEnablingFollowsWhoAnswersAndOffKeepsTheStateLastSet) {
    RecordingTarget target("AppKitTestValidated");
    auto menu = ApplicationMenu::mainMenu("Demo")->itemAtIndex(0)->submenu();
    auto about = menu->itemAtIndex(ApplicationMenu::ABOUT_INDEX);
    auto preferences = menu->itemAtIndex(ApplicationMenu::PREFERENCES_INDEX);
    about->setTarget(target.object);
    about->setAction(target.action);
    about->setEnabled(false);
    preferences->setEnabled(true);

    menu->setAutoenablesItems(false);
    menu->update();
    EXPECT_FALSE(about->isEnabled());
    EXPECT_TRUE(preferences->isEnabled());

    menu->setAutoenablesItems(true);
    menu->update();
    EXPECT_TRUE(about->isEnabled()) << "its target answers the action";
    EXPECT_FALSE(preferences->isEnabled()) << "it has no action";
    EXPECT_TRUE(menu->itemAtIndex(ApplicationMenu::SERVICES_INDEX)->isEnabled())
        << "a submenu stays reachable";
}
