// The delegate class is registered once per process, so each case here runs in a child of its own,
// forked from a parent that never registers it.
#include "install/utils/appmenu/CocoaUIEnhancer.h"

#include "ImmediateDisplay.h"
#include "support/RunInChild.h"

#include "platform/objc/NativeEntries.h"
#include "platform/objc/ObjcRuntime.h"
#include "platform/toolkit/ObjectHandles.h"
#include "platform/toolkit/ToolkitError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using install::utils::appmenu::CocoaUIEnhancer;
using install::utils::appmenu::PtrClass;
using install::utils::appmenu::SWTCocoaEnhancerDelegate;
using testsupport::appMenuItem;
namespace objc = platform::objc;

namespace {

void report(const char* fact, long long value) {
    std::printf("%s=%lld\n", fact, value);
}

} // namespace

TEST(DelegateRegistration, TheThirtyTwoBitFormRegistersFourByteHandlesAndDispatchesThroughThem) {
    testsupport::ChildOutcome outcome = testsupport::runInChild([] {
        testsupport::ImmediateDisplay display;
        CocoaUIEnhancer enhancer(PtrClass::Int32);
        objc::Class cls = objc::objc_getClass(SWTCocoaEnhancerDelegate::CLASS_NAME);
        report("grown", static_cast<long long>(objc::class_getInstanceSize(cls) -
                                               objc::class_getInstanceSize(objc::objc_getClass("NSObject"))));
        enhancer.earlyStartup();
        int about = 0;
        enhancer.setAboutHandler([&about] { ++about; });
        appMenuItem(CocoaUIEnhancer::kAboutMenuItem)->perform();
        report("about", about);
        enhancer.setQuitItemEnabled(false);
        report("quit", appMenuItem(CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
        objc::id delegate = appMenuItem(CocoaUIEnhancer::kAboutMenuItem)->target();
        display.dispose();
        report("released", objc::object_getClass(delegate) == 0);
    });
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.output, "grown=4\nabout=1\nquit=0\nreleased=1\n") << outcome.errorOutput;
}

TEST(DelegateRegistration, NoCallbackLeftRaisesTheToolkitErrorAndRegistersNothing) {
    testsupport::ChildOutcome outcome = testsupport::runInChild([] {
        testsupport::ImmediateDisplay display;
        std::vector<objc::IMP> taken;
        while (objc::NativeEntries::available() > 0)
            taken.push_back(
                objc::NativeEntries::add([](std::uintptr_t, std::uintptr_t, std::uintptr_t) { return 0u; }));
        try {
            CocoaUIEnhancer enhancer;
            report("made", 1);
        } catch (const platform::toolkit::ToolkitError& error) {
            report("code", error.code());
        }
        report("registered", objc::objc_getClass(SWTCocoaEnhancerDelegate::CLASS_NAME) != 0);
        objc::NativeEntries::remove(taken.back());
        CocoaUIEnhancer enhancer;
        report("registered", objc::objc_getClass(SWTCocoaEnhancerDelegate::CLASS_NAME) != 0);
    });
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.output, "code=3\nregistered=0\nregistered=1\n") << outcome.errorOutput;
}

TEST(DelegateRegistration, AFailedRegistrationIsWrittenAndTheNextEnhancerTriesAgain) {
    testsupport::ChildOutcome outcome = testsupport::runInChild([] {
        testsupport::ImmediateDisplay display;
        // Someone else holds the name: the class pair cannot be made.
        objc::Class squatter = objc::objc_allocateClassPair(objc::objc_getClass("NSObject"),
                                                            SWTCocoaEnhancerDelegate::CLASS_NAME, 0);
        report("squatted", squatter != 0);
        std::size_t entries = objc::NativeEntries::available();
        CocoaUIEnhancer first;
        first.earlyStartup();
        report("hooked", appMenuItem(CocoaUIEnhancer::kAboutMenuItem)->action() ==
                             objc::sel_registerName("aboutMenuItemSelected:"));
        CocoaUIEnhancer second;
        report("callbacks", static_cast<long long>(entries - objc::NativeEntries::available()));
    });
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.output, "squatted=1\nhooked=0\ncallbacks=1\n");
    EXPECT_NE(outcome.errorOutput.find("SWTCocoaEnhancerDelegate cannot be created"), std::string::npos)
        << outcome.errorOutput;
}
