/*
 * Runs the helper's main routine inside the test process, with memory streams for its input and
 * output and its error text captured. run() joins the three results in an Outcome, so each test
 * feeds in a text and checks status, records and errors together. Unreadable lists must yield no
 * record at all, readable ones the full sequence up to "$".
 */
#include "install/engine/HelperMain.h"

#include "RecordLog.h"
#include "install/utils/MemoryInputStream.h"
#include "install/utils/MemoryOutputStream.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using install::engine::runHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Outcome {
    int status;
    std::string output;
    std::string errorOutput;
};

Outcome run(const std::string& input) {
    install::utils::MemoryInputStream in(input, 3);
    install::utils::MemoryOutputStream out;
    // Must be in place before runHelper starts, or its error text would escape the capture.
    testsupport::CaptureStderr capture;
    int status = runHelper(in, out);
    return {status, out.bytes(), capture.text()};
}

// The text of a list of one folder task for `path`.
std::string folderList(const std::string& path) {
    // Writes one unit per byte after the length, which suits ASCII paths: "/a" becomes "String 2
    // c47 c97". The cast keeps bytes above 127 from being written as negative numbers.
    std::string text =
        "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String " + std::to_string(path.size());
    for (char c : path)
        text += " c" + std::to_string(static_cast<unsigned char>(c));
    return text + ")) z0))";
}

TEST(HelperMainTest, ListThatCannotBeReadEndsWithStatus255AndNoRecord) {
    const char* inputs[] = {
        "",
        "   ",
        "n",
        "\n n",
        "a(0 List 1",
        "a(0 List 2 n n)",
        "x",
        "a(0 String 1 c65)",
        "l(0 File a(1 String 1 c47))",
        "a(0 List 1 l(1 File a(2 String 1 c47)))",
        "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String 1 c47)) i0))",
    };
    for (const char* input : inputs) {
        Outcome outcome = run(input);
        EXPECT_EQ(outcome.status, 255) << input;
        EXPECT_THAT(outcome.output, IsEmpty()) << input;
        EXPECT_THAT(outcome.errorOutput, HasSubstr("Error")) << input;
    }
}

TEST(HelperMainTest, ReadsOneValueAndRunsIt) {
    testsupport::TempDir dir;
    const std::string folder = dir / "made";
    // The second text has a tab before the value and words after it; both must be ignored.
    for (const std::string& input : {folderList(folder), "\t" + folderList(folder) + " left over"}) {
        // Without this the second round would find the folder in place and announce no creation.
        std::filesystem::remove(folder);
        Outcome outcome = run(input);
        EXPECT_EQ(outcome.status, 0) << outcome.errorOutput;
        EXPECT_THAT(testsupport::recordsIn(outcome.output),
                    ElementsAre("M 1", "G Creating directory: " + folder, "D Creating directory: " + folder,
                                "P 1", "D Verifying...", "$"));
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_THAT(testsupport::recordsIn(run("a(0 List 0)").output), ElementsAre("M 0", "$"));
}

} // namespace
