/*
 * Checks that ModeText::parse takes plain octal digits up to 07777 and answers nothing for any
 * other text.
 */
#include "install/fileops/ModeText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using install::fileops::ModeText;

TEST(ModeText, ReadsOctalModesOnly) {
    struct Case {
        std::string text;
        // Empty where the text is refused. "0" is a valid mode, so zero cannot stand for a
        // failure; "17777" has only octal digits but is past the largest mode.
        std::optional<mode_t> mode;
    };
    const std::vector<Case> cases = {
        {"777", 0777},
        {"0644", 0644},
        {"755", 0755},
        {"4755", 04755},
        {"7777", 07777},
        {"0", 0},
        {"", std::nullopt},
        {"8", std::nullopt},
        {"778", std::nullopt},
        {"-R", std::nullopt},
        {"u+x", std::nullopt},
        {"a=rwx", std::nullopt},
        {"0x1ff", std::nullopt},
        {" 755", std::nullopt},
        {"755 ", std::nullopt},
        {"+755", std::nullopt},
        {"17777", std::nullopt},
        {std::string("7\0"
                     "7",
                     3),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ModeText::parse(c.text), c.mode);
    }
}
