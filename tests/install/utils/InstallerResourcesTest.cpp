/*
 * Checks how the installer's resource table is loaded and how the process ends when a slot cannot
 * be filled. Loading changes state shared by the whole process, and a failure exits with status
 * 255, so loadAll runs in a child whose exit status, output and error output are then compared.
 * The resource folder has to be set before that call. Because the test process itself does not
 * load the table, one test can look at it in its unloaded state. The remaining tests cover the
 * fonts and the order of the fatal error path: message line, hook, exit.
 */
#include "install/utils/InstallerResources.h"

#include "install/utils/ResourceFixture.h"
#include "install/utils/Settings.h"
#include "support/AsNobody.h"
#include "support/RunInChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

using install::utils::InstallerResources;
using install::utils::PayloadArchive;
using install::utils::ResourceEntry;
using install::utils::Settings;
using install::utils::SoundResource;
using testsupport::ChildOutcome;
using testsupport::runInChild;
using testsupport::TempDir;

namespace {

// One line per slot, saying what the loaded table holds there.
std::string describeTable() {
    // Called in the child after loadAll. The text reaches the parent through standard output and
    // is compared there with expectedTable, so the two must agree in wording and spacing.
    std::ostringstream text;
    for (int slot = 0; slot < InstallerResources::SLOT_COUNT; ++slot) {
        text << slot << ' ';
        const ResourceEntry* entry = InstallerResources::getResource(slot);
        if (!entry) {
            text << "empty\n";
            continue;
        }
        // The branch is chosen at compile time for each alternative of the variant. decay_t is
        // needed because decltype(value) is a const reference, which would equal none of the types
        // compared. An alternative that reaches the last branch must be printable to a stream, or
        // this does not compile.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QImage>)
                    text << "image " << value.width() << 'x' << value.height();
                else if constexpr (std::is_same_v<T, PayloadArchive>)
                    text << "payload " << value.file() << ' ' << value.getUnpackedSize();
                else if constexpr (std::is_same_v<T, SoundResource>)
                    text << "sound " << value.file();
                else
                    text << "text " << value;
            },
            entry->value());
        text << '\n';
    }
    return text.str();
}

// Builds the rows from the fixture's own data and not from the loader. A payload row holds the
// size of the content before packing, so it also checks the unpacked size that the loader finds.
std::string expectedTable(const std::string& folder, const std::string& userName) {
    std::map<int, std::string> rows;
    for (const auto& [slot, name] : testsupport::fixtureImages()) {
        QSize size = testsupport::fixtureImageSize(slot);
        rows[slot] = "image " + std::to_string(size.width()) + "x" + std::to_string(size.height());
    }
    for (const auto& [slot, name] : testsupport::fixturePayloads())
        rows[slot] = "payload " + folder + "/" + name + " " +
                     std::to_string(testsupport::fixturePayloadContent(slot).size());
    rows[3] = "sound " + folder + "/success.aif";
    rows[12] = "text vorninst";
    rows[13] = "text " + userName;
    std::string text;
    // Walks all slots and not just the filled ones, so a slot that is filled by mistake is caught
    // as well.
    for (int slot = 0; slot < InstallerResources::SLOT_COUNT; ++slot)
        text += std::to_string(slot) + " " + (rows.count(slot) ? rows[slot] : "empty") + "\n";
    return text;
}

// The name that belongs to the effective user id, or an empty string if the user database has no
// entry for it.
std::string effectiveUserName() {
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : "";
}

// Without a folder the setting is left untouched. "loaded" is printed only if loadAll returns, so
// an empty output shows that the process ended inside it.
ChildOutcome loadInChild(const std::optional<std::string>& folder) {
    return runInChild([&] {
        if (folder)
            Settings::set(Settings::INSTALLER_RESOURCE_PATH, *folder);
        InstallerResources::loadAll();
        std::printf("loaded\n");
    });
}

class InstallerResourcesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are initialised in the order of their declaration, so dir must stay above this one,
    // which writes into it.
    std::string folder = testsupport::writeResourceFolder(dir);
};

} // namespace

TEST_F(InstallerResourcesTest, LoadsEveryNamedSlotInItsPlace) {
    ChildOutcome outcome = runInChild([&] {
        Settings::set(Settings::INSTALLER_RESOURCE_PATH, folder);
        InstallerResources::loadAll();
        std::printf("%s", describeTable().c_str());
        // getImage answers an empty result for a slot without a value as well as for one that
        // holds something other than an image; it must not throw for either.
        std::printf("image of empty slot: %s\n",
                    InstallerResources::getImage(InstallerResources::FIRST_EMPTY) ? "some" : "none");
        std::printf("image of payload slot: %s\n",
                    InstallerResources::getImage(InstallerResources::PPC_APP_PAYLOAD) ? "some" : "none");
        std::printf("tools: %d\n", InstallerResources::hasToolsPayload(InstallerResources::TOOLS_PAYLOAD));
        std::printf("user: %s\n", InstallerResources::getUserName(InstallerResources::USER_NAME).c_str());
        std::printf("sound: %s\n",
                    InstallerResources::getSuccessSound(InstallerResources::SUCCESS_SOUND).file().c_str());
        std::printf("payload 5: %s\n",
                    InstallerResources::getPayload(InstallerResources::REQUIRED_PAYLOAD).file().c_str());
    });
    EXPECT_EQ(outcome.errorOutput, "");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.output, expectedTable(folder, effectiveUserName()) +
                                  "image of empty slot: none\n"
                                  "image of payload slot: none\n"
                                  "tools: 1\n"
                                  "user: " +
                                  effectiveUserName() +
                                  "\n"
                                  "sound: " +
                                  folder +
                                  "/success.aif\n"
                                  "payload 5: " +
                                  folder + "/required.zip.7z\n");
}

TEST_F(InstallerResourcesTest, FirstFailingSlotAloneEndsTheProcess) {
    struct Case {
        const char* label;
        std::vector<std::string> removed;
        std::vector<std::string> garbled;
        std::string message;
    };
    // Where a case spoils two files, the message must name the one in the earlier slot. With
    // bluedot.png missing and graydot.png garbled, only the missing file is reported, as loading
    // stops before the garbled one is decoded.
    const Case cases[] = {
        {"two missing images",
         {"background.jpg", "welcome.jpg"},
         {},
         "Error: Resource 'background.jpg' not found!"},
        {"missing map tools", {"tools.zip.7z"}, {}, "Error: Resource 'tools.zip.7z' not found!"},
        {"missing sound", {"success.aif"}, {}, "Error: Resource 'success.aif' not found!"},
        {"missing last slot", {"foldericon.png"}, {}, "Error: Resource 'foldericon.png' not found!"},
        {"missing before garbled",
         {"bluedot.png"},
         {"graydot.png"},
         "Error: Resource 'bluedot.png' not found!"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the files spoiled in one round do not fail the next.
        TempDir caseDir;
        std::string caseFolder = testsupport::writeResourceFolder(caseDir);
        for (const std::string& name : c.removed)
            ASSERT_EQ(::unlink((caseFolder + "/" + name).c_str()), 0);
        for (const std::string& name : c.garbled)
            caseDir.write("Resources/" + name, "not an image");
        ChildOutcome outcome = loadInChild(caseFolder);
        EXPECT_EQ(outcome.exitStatus, 255) << c.label;
        // Nothing else is written: no cause exists for a missing file and no later slot is tried.
        EXPECT_EQ(outcome.errorOutput, c.message + "\n") << c.label;
        EXPECT_EQ(outcome.output, "") << c.label;
    }
}

TEST_F(InstallerResourcesTest, UndecodableImageWritesItsCauseFirst) {
    // The PNG signature, cut off before any chunk.
    dir.write("Resources/warning.png", "\x89PNG\r\n\x1a\n");
    // This file belongs to a later slot. Its absence must go unmentioned, because loading ends at
    // warning.png.
    ASSERT_EQ(::unlink((folder + "/icon.png").c_str()), 0);
    ChildOutcome outcome = loadInChild(folder);
    EXPECT_EQ(outcome.exitStatus, 255);
    std::string message = "Error: Resource 'warning.png' could not be read!\n";
    // The cause must stand before the closing message, so the output has to be longer than that
    // message alone. This also guards the subtraction below, which would wrap around for a shorter
    // text and make substr throw.
    ASSERT_GT(outcome.errorOutput.size(), message.size());
    EXPECT_NE(outcome.errorOutput.find(folder + "/warning.png"), std::string::npos) << outcome.errorOutput;
    EXPECT_EQ(outcome.errorOutput.substr(outcome.errorOutput.size() - message.size()), message);
    EXPECT_EQ(outcome.errorOutput.find("icon.png"), std::string::npos) << "a later slot was tried";
}

TEST_F(InstallerResourcesTest, UnreadableFileIsReportedAsSuch) {
    // Root is not held back by file permissions, so mode 0 alone would leave the file readable.
    // The test starts as root and gives that up for the load.
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to an unprivileged user";
    ASSERT_EQ(::chmod((folder + "/success.aif").c_str(), 0), 0);
    std::string childErrors;
    bool reported = testsupport::asNobody(
        [&] {
            ChildOutcome outcome = loadInChild(folder);
            // Written whatever the outcome, but shown only if the expectation on the returned
            // value fails.
            std::fprintf(stderr, "%d|%s", outcome.exitStatus, outcome.errorOutput.c_str());
            return outcome.exitStatus == 255 &&
                   outcome.errorOutput == "Error: Resource 'success.aif' cannot be read!\n";
        },
        &childErrors);
    EXPECT_TRUE(reported) << childErrors;
}

TEST_F(InstallerResourcesTest, WithoutAResourceFolderTheFirstFileIsMissing) {
    // An unset folder has no message of its own: it ends like a missing file in the first slot.
    ChildOutcome outcome = loadInChild(std::nullopt);
    EXPECT_EQ(outcome.exitStatus, 255);
    EXPECT_EQ(outcome.errorOutput, "Error: Resource 'background.jpg' not found!\n");
}

TEST(InstallerResourcesTableTest, BeforeLoadingSlotsHoldNamesOnly) {
    // The tools payload is named from process start, so the interface can never see it absent.
    EXPECT_TRUE(InstallerResources::hasToolsPayload(InstallerResources::TOOLS_PAYLOAD));
    // Where a result can be empty, an unloaded slot gives an empty one; getPayload and getUserName
    // have no such answer and throw. This test holds only as long as no other one calls loadAll
    // outside a child.
    EXPECT_EQ(InstallerResources::getResource(InstallerResources::BACKGROUND_IMAGE), nullptr);
    EXPECT_FALSE(InstallerResources::getImage(InstallerResources::BACKGROUND_IMAGE));
    EXPECT_THROW(InstallerResources::getPayload(InstallerResources::TOOLS_PAYLOAD), std::logic_error);
    EXPECT_THROW(InstallerResources::getUserName(InstallerResources::USER_NAME), std::logic_error);
}

TEST(InstallerResourcesFontTest, FamilyStyleAndSizeAsAskedFor) {
    struct Case {
        int style;
        int size;
        bool bold;
    };
    for (Case c : {Case{InstallerResources::BOLD, 24, true}, Case{InstallerResources::BOLD, 16, true},
                   Case{InstallerResources::BOLD, 14, true}, Case{InstallerResources::BOLD, 13, true},
                   Case{InstallerResources::PLAIN, 13, false}, Case{InstallerResources::PLAIN, 10, false}}) {
        QFont font = InstallerResources::font(c.style, c.size);
        // QFont::family() gives the family that was asked for, not the one found, so this passes
        // on a machine without that font.
        EXPECT_EQ(font.family().toStdString(), "Lucida Grande");
        // The size must be set in pixels: QFont answers -1 here for a font sized in points, whose
        // height would also vary with the screen's resolution.
        EXPECT_EQ(font.pixelSize(), c.size);
        EXPECT_EQ(font.bold(), c.bold) << c.style << " " << c.size;
        EXPECT_FALSE(font.italic());
    }
}

TEST(InstallerResourcesFatalErrorTest, MessageLineThenHookThenStatus255) {
    ChildOutcome outcome = runInChild([] {
        // Set inside the child, so the hook is gone with that process and cannot reach other
        // tests.
        InstallerResources::setFatalErrorHook([](const std::string& message) {
            // By the time the box would show, the line must already be on the error output.
            std::string written = testsupport::readFile("/proc/self/fd/2");
            // Goes to standard output, since writing to the error output would alter the very text
            // being checked.
            std::printf("hook: %s|%s", message.c_str(), written.c_str());
        });
        // The three parts become one line: "Error: ", the kind, the name in quotes, the reason and
        // an exclamation mark.
        InstallerResources::fatalError("Property", "username", "could not be detected");
    });
    EXPECT_EQ(outcome.exitStatus, 255);
    EXPECT_EQ(outcome.errorOutput, "Error: Property 'username' could not be detected!\n");
    EXPECT_EQ(outcome.output, "hook: Error: Property 'username' could not be detected!|"
                              "Error: Property 'username' could not be detected!\n");
}

TEST(InstallerResourcesFatalErrorTest, EndsWith255WhateverTheHookOrThreadDoes) {
    struct Case {
        const char* label;
        std::function<void()> body;
    };
    const Case cases[] = {
        {"no hook", [] { InstallerResources::fatalError("Resource", "tools.zip.7z", "not found"); }},
        {"throwing hook",
         [] {
             // An exception that escaped from here uncaught would end the process by abort and not
             // with status 255.
             InstallerResources::setFatalErrorHook(
                 [](const std::string&) { throw std::runtime_error("no display"); });
             InstallerResources::fatalError("Resource", "tools.zip.7z", "not found");
         }},
        {"hook failing again",
         [] {
             // This hook enters fatalError again. If that call ran the hook once more, the two
             // would call each other without end.
             InstallerResources::setFatalErrorHook([](const std::string&) {
                 InstallerResources::fatalError("Library", "x", "could not be loaded");
             });
             InstallerResources::fatalError("Resource", "tools.zip.7z", "not found");
         }},
        {"other thread",
         [] {
             // The exit has to end the whole process from this thread. The join then never
             // returns, and the line after it is not printed.
             std::thread([] {
                 InstallerResources::fatalError("Resource", "tools.zip.7z", "not found");
             }).join();
             std::printf("main thread went on\n");
         }},
    };
    for (const Case& c : cases) {
        ChildOutcome outcome = runInChild([&] {
            // Output still in the buffer when the process ends is kept.
            std::printf("buffered ");
            c.body();
        });
        EXPECT_EQ(outcome.exitStatus, 255) << c.label;
        // Nothing may follow the buffered text, which survives only if the process ends in a way
        // that flushes standard output; _exit would drop it.
        EXPECT_EQ(outcome.output, "buffered ") << c.label;
        // rfind with position 0 tests for a beginning only. What follows is left open, as a
        // failing hook may add text of its own.
        EXPECT_EQ(outcome.errorOutput.rfind("Error: Resource 'tools.zip.7z' not found!\n", 0), 0u)
            << c.label << ": " << outcome.errorOutput;
    }
}
