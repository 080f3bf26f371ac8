#include "install/ui/DoubleClickInterval.h"

#include <gtest/gtest.h>

#include <optional>

using install::ui::DoubleClickInterval;
using Milliseconds = DoubleClickInterval::Milliseconds;

namespace {

struct SeamValue {
    const char* text;
    std::optional<Milliseconds> interval;
};

void PrintTo(const SeamValue& value, std::ostream* out) {
    *out << '"' << value.text << '"';
}

class DoubleClickIntervalParseTest : public ::testing::TestWithParam<SeamValue> {};

// A value that is no whole number of milliseconds must leave the user's own interval in force rather
// than switch the guard off or make it hold presses back for long.
TEST_P(DoubleClickIntervalParseTest, OnlyAWholeNumberOfMillisecondsNamesAnInterval) {
    EXPECT_EQ(DoubleClickInterval::parse(QString::fromLatin1(GetParam().text)), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(Values, DoubleClickIntervalParseTest,
                         ::testing::Values(SeamValue{"0", Milliseconds(0)},
                                           SeamValue{"250", Milliseconds(250)}, SeamValue{"", std::nullopt},
                                           SeamValue{"-1", std::nullopt}, SeamValue{"250ms", std::nullopt},
                                           SeamValue{"0.5", std::nullopt}, SeamValue{"off", std::nullopt}));

} // namespace
