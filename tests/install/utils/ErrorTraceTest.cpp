#include "install/utils/ErrorTrace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using install::utils::traced;

namespace {

TEST(ErrorTraceTest, TracedAnswersWhetherTheActionThrewNothing) {
    int runs = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(traced([&] { ++runs; }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing to report";
    EXPECT_EQ(runs, 1);
}

TEST(ErrorTraceTest, TracedWritesAStandardErrorWithItsTypeAndMessage) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(traced([] { throw std::out_of_range("index 7"); }));
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("std::out_of_range"), std::string::npos) << report;
    EXPECT_NE(report.find("index 7"), std::string::npos) << report;
}

TEST(ErrorTraceTest, TracedKeepsAnErrorOfUnknownTypeFromGoingOn) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(traced([] { throw 42; }));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST(ErrorTraceTest, RethrowingInsideAHandlerWritesTheErrorBeingHandled) {
    testing::internal::CaptureStderr();
    try {
        throw std::runtime_error("handled here");
    } catch (...) {
        EXPECT_FALSE(traced([] { throw; }));
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("handled here"), std::string::npos);
}

} // namespace
