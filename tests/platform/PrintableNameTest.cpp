/*
 * Checks that control bytes and DEL become \x escapes while bytes from 0x80 up pass unchanged.
 */
#include "platform/fs/PrintableName.h"

#include <gtest/gtest.h>

namespace {

using platform::fs::PrintableName;

TEST(PrintableNameTest, ControlCharactersArePrintedAsEscapes) {
    EXPECT_EQ(PrintableName::of("line\nbreak\x7f\x01"), "line\\x0abreak\\x7f\\x01");
    EXPECT_EQ(PrintableName::of("caf\xc3\xa9 \xff"), "caf\xc3\xa9 \xff");
}

} // namespace
