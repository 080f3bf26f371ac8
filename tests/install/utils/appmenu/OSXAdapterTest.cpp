#include "install/utils/appmenu/OSXAdapter.h"

#include "install/utils/appmenu/CocoaUIEnhancer.h"

#include "ImmediateDisplay.h"
#include "support/CaptureStderr.h"

#include "platform/objc/ObjcRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>

using install::utils::appmenu::CocoaUIEnhancer;
using install::utils::appmenu::OSXAdapter;
using testsupport::appMenuItem;

namespace {

struct Frame {
    int shown = 0;
    bool handleAboutEvent() {
        ++shown;
        return true;
    }
    bool brokenAboutEvent() { throw std::runtime_error("the About window cannot be made"); }
};

} // namespace

// The adapter keeps one enhancer for the whole process, so one run of the program's calls, in order.
TEST(OSXAdapter, FollowsTheProgramsCallsInTheOrderOfARun) {
    testsupport::ImmediateDisplay display;
    auto about = appMenuItem(CocoaUIEnhancer::kAboutMenuItem);
    auto preferences = appMenuItem(CocoaUIEnhancer::kPreferencesMenuItem);
    auto quit = appMenuItem(CocoaUIEnhancer::kQuitMenuItem);

    // The main-window build: first use registers and hooks.
    quit->setEnabled(false);
    OSXAdapter::setQuitEnabled(true);
    EXPECT_TRUE(quit->isEnabled());
    platform::objc::id delegate = about->target();
    EXPECT_NE(delegate, platform::objc::nil);
    EXPECT_FALSE(about->isEnabled()) << "no handler yet";

    Frame frame;
    OSXAdapter::setAboutHandler(&frame, &Frame::handleAboutEvent);
    EXPECT_TRUE(about->isEnabled());
    about->perform();
    EXPECT_EQ(frame.shown, 1);

    // The pages: the installation page forbids quitting, the result page allows it again.
    OSXAdapter::setQuitEnabled(true);
    OSXAdapter::setQuitEnabled(false);
    EXPECT_FALSE(quit->isEnabled());
    EXPECT_TRUE(about->isEnabled());
    OSXAdapter::setQuitEnabled(true);
    EXPECT_TRUE(quit->isEnabled());
    EXPECT_EQ(about->target(), delegate) << "hooked once";
    EXPECT_FALSE(preferences->isEnabled());

    // A handler that fails is written with its trace; the selection goes on.
    OSXAdapter::setAboutHandler(&frame, &Frame::brokenAboutEvent);
    {
        testsupport::CaptureStderr capture;
        about->perform();
        EXPECT_NE(capture.text().find("the About window cannot be made"), std::string::npos);
    }
    OSXAdapter::setAboutHandler(&frame, &Frame::handleAboutEvent);
    about->perform();
    EXPECT_EQ(frame.shown, 2);

    display.dispose();
    EXPECT_EQ(platform::objc::object_getClass(delegate), 0u);
}
