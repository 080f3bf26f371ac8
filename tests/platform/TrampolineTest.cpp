/*
 * Tests the privileged start of the installer's helper at two levels. First a Trampoline runs on a
 * thread of the test process and is spoken to over a socket pair, so that its replies and error
 * lines can be compared exactly. Then the built program is started through the Authorization
 * calls, with a shell script in pkexec's place. At both levels the ready message comes first;
 * after it a start hands over one end of a stream, and that stream is read only once the start has
 * succeeded. Cases that change owners need root and are left out without it.
 */
#include "platform/auth/Trampoline.h"
#include "platform/auth/Authorization.h"
#include "platform/auth/AuthorizationBackend.h"
#include "platform/auth/CurrentBackend.h"
#include "platform/auth/TrampolineBackend.h"
#include "platform/auth/TrampolineGrant.h"
#include "platform/auth/TrampolineLog.h"
#include "platform/auth/TrampolineProtocol.h"
#include "platform/fs/Descriptor.h"
#include "support/AccessAcl.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/PollUntil.h"
#include "support/ReadWithin.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <grp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform::auth;
using testsupport::TempDir;

namespace {

// What a started command writes until it ends, after `input` and the end of its standard input.
std::string converse(int descriptor, const std::string& input = "") {
    // MSG_NOSIGNAL turns writing to a command that has already ended into an error return; without
    // it SIGPIPE would end the whole test program.
    if (!input.empty()) {
        EXPECT_EQ(::send(descriptor, input.data(), input.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(input.size()));
    }
    ::shutdown(descriptor, SHUT_WR);
    // The shutdown above ends the command's input but leaves the other direction open, so its
    // remaining output still arrives. The marker is returned when the stream does not end within
    // the limit, and tests compare against it to tell a hanging command from a finished one.
    std::string output = testsupport::readToEndWithin(descriptor, 30).value_or("<no end of stream>");
    ::close(descriptor);
    return output;
}

// The descriptor that the iterator itself holds on the folder is counted too, in every call alike,
// so the result is good for comparing two counts and not as an exact number.
size_t openDescriptorCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

std::string groupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

// Prints its arguments, then echoes its input line by line.
constexpr const char* ECHOING_SCRIPT =
    "#!/bin/sh\nprintf '%s\\n' \"$@\"\nwhile read -r l; do echo \"echo:$l\"; done\n";

// An installer bundle in a temporary folder whose executable is a script standing in for the
// installer's.
struct Bundle {
    explicit Bundle(const std::string& script = ECHOING_SCRIPT)
        : executable(folder.write("Contents/MacOS/Vorn II Installer", script)) {
        ::chmod(executable.c_str(), 0755);
    }
    std::string contents() const { return folder / "Contents"; }
    std::string macos() const { return folder / "Contents/MacOS"; }

    // Declared before the executable because members are initialised in this order, and writing
    // the script needs the folder to exist.
    TempDir folder;
    std::string executable;
};

// A trampoline served on a thread of this process, allowed to start `executable`; the test holds the
// installer's end of the control socket. What it wrote on its error output as it started is kept.
class ServedTrampoline {
public:
    ServedTrampoline(std::string executable, uid_t user) : executable_(std::move(executable)) {
        // A sequenced-packet socket keeps message boundaries, so one receive never mixes two
        // requests or replies. Close-on-exec matters because the commands are started from this
        // very process: without it they would inherit both control ends, and closing one here
        // would no longer end the connection.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control_), 0);
        // Capturing begins before the thread exists and the text is taken only after the ready
        // message, so a refusal written before that message cannot be missed. The capture ends
        // with the constructor; lines written later need one of their own, as in refusalOf.
        testsupport::CaptureStderr capture;
        server_ = std::thread(
            [this, user] { result_ = Trampoline(executable_, user).run(control_[1], control_[1]); });
        ready = TrampolineProtocol::awaitReady(control_[0]);
        grantErrors = capture.text();
    }
    // Closing the installer's end is what makes run return, so it has to come before the join,
    // which would otherwise wait forever. The trampoline's end is closed only when its thread has
    // finished with it.
    ~ServedTrampoline() {
        ::close(control_[0]);
        server_.join();
        ::close(control_[1]);
        EXPECT_EQ(result_, 0) << "the trampoline ends normally when its control socket closes";
    }
    // The server thread works through a pointer to this object, so it must stay at its address and
    // have one owner that joins the thread.
    ServedTrampoline(const ServedTrampoline&) = delete;
    ServedTrampoline& operator=(const ServedTrampoline&) = delete;

    int control() const { return control_[0]; }

    // The start's error number, and the command's pipe in `descriptor` on success.
    int start(const std::vector<std::string>& command, int& descriptor) {
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // The command's end travels with the message as a duplicate, so this copy can be closed as
        // soon as the request is sent. It also has to be: while it stays open, reading the other
        // end would never reach the end of the stream.
        int error = TrampolineProtocol::sendRequest(control_[0], command, pair[1]);
        ::close(pair[1]);
        // A request that could not be sent gets no reply, so waiting for one here could block.
        if (error == 0)
            error = TrampolineProtocol::receiveReply(control_[0]);
        // On success the caller owns the descriptor, and converse closes it. On failure it is
        // closed here and the caller's variable keeps its old value.
        if (error == 0)
            descriptor = pair[0];
        else
            ::close(pair[0]);
        return error;
    }

    // What the helper writes given `input`, or the refusal's error number.
    std::string runHelper(const std::string& input = "") {
        int descriptor = -1;
        if (int error = start({executable_, "-helper"}, descriptor))
            return "<refused: " + std::string(std::strerror(error)) + ">";
        return converse(descriptor, input);
    }

    // What the trampoline writes on its error output as it refuses `command`.
    std::string refusalOf(const std::vector<std::string>& command, int expectedError = EACCES) {
        testsupport::CaptureStderr capture;
        int descriptor = -1;
        int error = start(command, descriptor);
        EXPECT_EQ(error, expectedError) << TrampolineLog::quoted(command);
        // A command that was started against expectation is still read to its end, which also
        // closes its socket.
        if (error == 0)
            converse(descriptor);
        // The text is taken as soon as the reply is in, which relies on the trampoline writing its
        // line before it replies.
        return capture.text();
    }

    bool ready = false;
    std::string grantErrors;

private:
    std::string executable_;
    int control_[2] = {-1, -1};
    std::thread server_;
    // Written by the server thread and read only after the join, so it needs no lock. It starts at
    // -1 so that a run that never returned a result cannot pass for a normal end.
    int result_ = -1;
};

TEST(TrampolineServing, StartsTheHelperOnTheSocketWithoutAShell) {
    Bundle bundle;
    ServedTrampoline trampoline(bundle.executable, ::getuid());
    ASSERT_TRUE(trampoline.ready);
    EXPECT_EQ(trampoline.grantErrors, "");
    // The script prints its arguments before it reads anything, so this one comparison covers both
    // the argument vector and the input that came over the socket.
    EXPECT_EQ(trampoline.runHelper("first\nsecond\n"), "-helper\necho:first\necho:second\n");
    // Requests keep being served on the one socket, and none may add to the vector.
    trampoline.refusalOf({bundle.executable, "-helper", "a b", "$HOME"});
    trampoline.refusalOf({bundle.executable, "second"});
    EXPECT_EQ(trampoline.runHelper("again\n"), "-helper\necho:again\n");
}

TEST(TrampolineServing, RefusesEveryOtherVectorWithItsLineAndGoesOnServing) {
    Bundle bundle;
    std::string sameName = bundle.folder.write("elsewhere/Vorn II Installer", "#!/bin/sh\necho impostor\n");
    ::chmod(sameName.c_str(), 0755);
    std::string linkToShell = bundle.folder / "sh";
    ASSERT_EQ(::symlink("/bin/sh", linkToShell.c_str()), 0);
    // The installer names its executable as the kernel does; a link to it is another path.
    std::string linkToInstaller = bundle.folder / "link to installer";
    ASSERT_EQ(::symlink(bundle.executable.c_str(), linkToInstaller.c_str()), 0);
    ServedTrampoline trampoline(bundle.executable, ::getuid());
    ASSERT_TRUE(trampoline.ready);

    EXPECT_EQ(trampoline.refusalOf({"/bin/sh", "-c", "echo run"}),
              "authtrampoline: refusing the request \"/bin/sh\" \"-c\" \"echo run\": only \"" +
                  bundle.executable + "\" \"-helper\" is started\n");
    // Each vector comes close to the permitted pair but differs in its path, its argument or the
    // number of arguments. An additional empty argument counts as a difference, and so does
    // another name for the same file.
    const std::vector<std::vector<std::string>> others = {
        {"/bin/sh", "-helper"},
        {sameName, "-helper"},
        {linkToShell, "-helper"},
        {linkToInstaller, "-helper"},
        {"Vorn II Installer", "-helper"},
        {bundle.folder / "missing", "-helper"},
        {bundle.executable},
        {bundle.executable, "-c", "echo run"},
        {bundle.executable, "-helper", ""},
        // Without "-helper" the root process would start the interface and load its module.
        {bundle.executable, "-psn_0_1"},
        {bundle.executable, "-helper\nauthtrampoline: forged"},
    };
    for (const auto& vector : others) {
        std::string line = trampoline.refusalOf(vector);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix. The rest of the line is left open because the arguments differ from row
        // to row.
        EXPECT_EQ(line.rfind("authtrampoline: refusing the request \"" + vector.front() + "\"", 0), 0u)
            << line;
        // The first line break must also be the last character. This matters for the vector whose
        // argument contains a line break of its own: printed raw, it would split the output and
        // make its second half look like a separate message.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
    }
    EXPECT_EQ(trampoline.runHelper(), "-helper\n");
}

TEST(TrampolineServing, RunsTheFileCheckedAtTheGrantWhateverIsRenamedIntoItsPlace) {
    Bundle bundle;
    ServedTrampoline trampoline(bundle.executable, ::getuid());
    ASSERT_TRUE(trampoline.ready);
    std::string impostor = bundle.folder.write("impostor", "#!/bin/sh\necho impostor\n");
    ::chmod(impostor.c_str(), 0755);
    std::string shell = bundle.folder / "shell";
    ASSERT_EQ(::symlink("/bin/sh", shell.c_str()), 0);
    for (const std::string& replacement : {impostor, shell}) {
        // A rename gives the name to another file and leaves the old file's content alone. After
        // the first round the path leads to the impostor and after the second to the shell, yet
        // the output must still be that of the first script. So what runs has to be the file that
        // was checked, not whatever the path leads to at the time of the request.
        ASSERT_EQ(::rename(replacement.c_str(), bundle.executable.c_str()), 0) << replacement;
        EXPECT_EQ(trampoline.runHelper("still\n"), "-helper\necho:still\n") << replacement;
    }
}

TEST(TrampolineServing, HelperGetsTheFixedEnvironmentAndNoDescriptorButItsSocketAndScript) {
    // The helper's environment as it was given at exec, whatever the shell adds to its own, then every
    // descriptor the shell holds.
    Bundle bundle("#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/environ\necho --\n"
                  "find /proc/$$/fd -mindepth 1 -printf '%f %l\\n'\n");
    // The trampoline is a thread of this process and shares its environment, so this variable
    // would turn up in the helper's output if the environment were passed on instead of built
    // anew.
    ASSERT_EQ(::setenv("VORN_TRAMPOLINE_TEST_LEAK", "1", 1), 0);
    int opened = ::open("/dev/null", O_RDONLY);
    // F_DUPFD leaves close-on-exec off, so a plain exec would hand this descriptor on. Asking for
    // 100 or higher keeps it clear of the low numbers that the script's shell uses for itself, so
    // a leaked one could not be hidden by reuse.
    int inheritable = ::fcntl(opened, F_DUPFD, 100);
    ASSERT_GE(inheritable, 100);
    std::string seen;
    {
        ServedTrampoline trampoline(bundle.executable, ::getuid());
        ASSERT_TRUE(trampoline.ready);
        seen = trampoline.runHelper();
    }
    ::unsetenv("VORN_TRAMPOLINE_TEST_LEAK");
    ::close(inheritable);
    ::close(opened);

    std::string::size_type split = seen.find("--\n");
    ASSERT_NE(split, std::string::npos) << seen;
    // The script turns the zero byte after each variable into a line break. The comparison is of
    // the whole text, so an additional variable fails it as much as a missing one or another
    // order.
    EXPECT_EQ(seen.substr(0, split),
              "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\nLANG=C.UTF-8\n");
    std::istringstream descriptors(seen.substr(split + 3));
    int standard = 0;
    for (std::string line; std::getline(descriptors, line);) {
        // Each line is a number, a space and the link's target. The conversion stops at the space,
        // so "10 /tmp/x" gives 10, and the target starts one character after that space.
        int number = std::stoi(line);
        std::string target = line.substr(line.find(' ') + 1);
        // Descriptors 0, 1 and 2 are counted rather than looked at, because the helper needs all
        // three open; the count is checked after the loop.
        if (number <= 2)
            ++standard;
        else
            EXPECT_EQ(target.rfind(bundle.executable, 0), 0u) << "only the script itself: " << line;
    }
    EXPECT_EQ(standard, 3) << seen;
}

TEST(TrampolineServing, ChecksAtTheGrantWhoElseCouldChangeTheExecutable) {
    const uid_t nobody = testsupport::nobodyUid();
    const gid_t nobodyGroup = testsupport::nobodyGid();
    const std::string others = groupName(nobodyGroup);
    // Each row changes a fresh bundle before the trampoline starts, since the check is made at
    // that moment. The refusal is a function because its text contains paths that exist only once
    // the bundle does. Mode 01777 sets the sticky bit, with which only the owner of an entry, the
    // owner of the folder or root may rename or delete it. Others may then add files but not
    // replace the executable, so such a folder is accepted, unless what lies in it belongs to
    // another user.
    struct Case {
        const char* what;
        // Set for rows that hand a file to another user or group. Without root that change could
        // fail, and the bundle would stay as built and be accepted.
        bool needsRoot;
        std::function<void(const Bundle&)> arrange;
        // Why it is refused, after "refusing <executable>: "; empty when it runs.
        std::function<std::string(const Bundle&)> refusal;
    } cases[] = {
        {"as built", false, [](const Bundle&) {}, [](const Bundle&) { return ""; }},
        {"built under umask 002 by a user whose group is theirs alone", true,
         [](const Bundle& b) {
             // An owner of -1 leaves the owner as it is, so only the group changes, to group 0.
             // Mode 0775 then lets that group write to the executable and to every folder of the
             // bundle, and the row still expects a start: group write alone is no reason to
             // refuse.
             for (const std::string& each : {b.executable, b.macos(), b.contents(), b.folder.path()}) {
                 ::chown(each.c_str(), static_cast<uid_t>(-1), 0);
                 ::chmod(each.c_str(), 0775);
             }
         },
         [](const Bundle&) { return ""; }},
        {"in a sticky folder, as /tmp is", false, [](const Bundle& b) { ::chmod(b.macos().c_str(), 01777); },
         [](const Bundle&) { return ""; }},
        {"executable writable by everyone", false,
         [](const Bundle& b) { ::chmod(b.executable.c_str(), 0757); },
         [](const Bundle&) { return "it is writable by everyone"; }},
        {"executable writable by a group with other members", true,
         [=](const Bundle& b) {
             ::chown(b.executable.c_str(), static_cast<uid_t>(-1), nobodyGroup);
             ::chmod(b.executable.c_str(), 0775);
         },
         [=](const Bundle&) { return "it is writable by group " + others + ", which has other members"; }},
        {"executable of another user", true,
         [=](const Bundle& b) { ::chown(b.executable.c_str(), nobody, static_cast<gid_t>(-1)); },
         [](const Bundle&) { return "it is owned by nobody"; }},
        {"folder writable by everyone", false, [](const Bundle& b) { ::chmod(b.macos().c_str(), 0777); },
         [](const Bundle& b) { return "the folder " + b.macos() + " is writable by everyone"; }},
        {"folder writable by a group with other members", true,
         [=](const Bundle& b) {
             ::chown(b.macos().c_str(), static_cast<uid_t>(-1), nobodyGroup);
             ::chmod(b.macos().c_str(), 0775);
         },
         [=](const Bundle& b) {
             // The folder counts as much as the file, because whoever may write to it can rename
             // another file over the executable without having any access to the executable
             // itself.
             return "the folder " + b.macos() + " is writable by group " + others +
                    ", which has other members";
         }},
        {"folder higher up writable by a group with other members", true,
         [=](const Bundle& b) {
             ::chown(b.folder.path().c_str(), static_cast<uid_t>(-1), nobodyGroup);
             ::chmod(b.folder.path().c_str(), 0775);
         },
         [=](const Bundle& b) {
             // Folders further up count for the same reason: whoever may write to this one can
             // swap the whole Contents folder.
             return "the folder " + b.folder.path() + " is writable by group " + others +
                    ", which has other members";
         }},
        {"executable nobody may write through its ACL", false,
         [](const Bundle& b) { testsupport::modifyAccessAcl(b.executable, "u:nobody:rw-"); },
         [](const Bundle&) { return "it grants write to nobody through its ACL"; }},
        {"executable nobody may only read through its ACL", false,
         [](const Bundle& b) { testsupport::modifyAccessAcl(b.executable, "u:nobody:r-x"); },
         [](const Bundle&) { return ""; }},
        {"folder nobody may write through its ACL", false,
         [](const Bundle& b) { testsupport::modifyAccessAcl(b.macos(), "u:nobody:rwx"); },
         [](const Bundle& b) {
             // Once a file has an ACL with named entries, the group bits of its mode show the
             // ACL's mask and no longer the rights of its group. The mode alone therefore cannot
             // tell who may write, and the expected reason names the ACL entry.
             return "the folder " + b.macos() + " grants write to nobody through its ACL";
         }},
        {"folder higher up a group with other members may write through its ACL", false,
         [=](const Bundle& b) { testsupport::modifyAccessAcl(b.contents(), "g:" + others + ":rwx"); },
         [=](const Bundle& b) {
             // Contents is one level above the executable's own folder, so this row shows that
             // ACLs are read all the way up and not just next to the file.
             return "the folder " + b.contents() + " grants write to group " + others +
                    ", which has other members, through its ACL";
         }},
        {"folder of another user, though in a sticky one", true,
         [=](const Bundle& b) {
             ::chmod(b.contents().c_str(), 01777);
             ::chown(b.macos().c_str(), nobody, static_cast<gid_t>(-1));
         },
         [](const Bundle& b) { return "the folder " + b.macos() + " is owned by nobody"; }},
        {"not a regular file", false,
         [](const Bundle& b) {
             ::unlink(b.executable.c_str());
             ::mkdir(b.executable.c_str(), 0755);
         },
         [](const Bundle&) { return "it is not a regular file"; }},
        {"a symbolic link", false,
         [](const Bundle& b) {
             ::unlink(b.executable.c_str());
             ::symlink("/bin/sh", b.executable.c_str());
         },
         [](const Bundle&) { return "it is a symbolic link"; }},
        {"missing", false, [](const Bundle& b) { ::unlink(b.executable.c_str()); },
         [](const Bundle&) { return "it cannot be opened: No such file or directory"; }},
    };
    for (const Case& each : cases) {
        // Passes over the single row instead of skipping the test, so the other rows still run for
        // an ordinary user.
        if (each.needsRoot && !testsupport::runningAsRoot())
            continue;
        Bundle bundle;
        each.arrange(bundle);
        ServedTrampoline trampoline(bundle.executable, ::getuid());
        ASSERT_TRUE(trampoline.ready) << each.what << ": a refusal is a reply, never a missing trampoline";
        std::string refusal = each.refusal(bundle);
        if (refusal.empty()) {
            EXPECT_EQ(trampoline.grantErrors, "") << each.what;
            EXPECT_EQ(trampoline.runHelper(), "-helper\n") << each.what;
            continue;
        }
        std::string line = "authtrampoline: refusing " + bundle.executable + ": " + refusal + "\n";
        EXPECT_EQ(trampoline.grantErrors, line) << each.what;
        // The vector is the permitted one, so the request is refused for the reason found at the
        // start, and with the same line word for word.
        EXPECT_EQ(trampoline.refusalOf({bundle.executable, "-helper"}), line) << each.what;
    }
}

TEST(TrampolineServing, WhatNobodyMayRewriteThroughAnAclIsNeverRun) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "the attacker drops to nobody";
    const std::string rewritten = "#!/bin/sh\necho rewritten by nobody\n";
    struct Case {
        const char* what;
        std::function<std::string(const Bundle&)> granted; // the entry whose ACL lets nobody write
        std::function<bool(const Bundle&)> attack;         // what nobody does after the grant
        std::function<std::string(const Bundle&)> refusal;
    } cases[] = {
        {"the executable, rewritten in place", [](const Bundle& b) { return b.executable; },
         [&](const Bundle& b) {
             // Writing in place keeps the same file, so a descriptor opened earlier would show the
             // new content as well. Holding the checked file open is therefore no help in this
             // case, and the executable has to be refused from the start.
             platform::fs::Descriptor file(
                 ::open(b.executable.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
             return file && ::write(file.get(), rewritten.data(), rewritten.size()) ==
                                static_cast<ssize_t>(rewritten.size());
         },
         [](const Bundle&) { return "it grants write to nobody through its ACL"; }},
        {"its folder, the executable replaced", [](const Bundle& b) { return b.macos(); },
         [&](const Bundle& b) {
             // Creates a new file beside the executable and renames it over the old one. This
             // needs write access to the folder and none to the executable.
             const std::string planted = b.macos() + "/planted";
             platform::fs::Descriptor file(
                 ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
             return file &&
                    ::write(file.get(), rewritten.data(), rewritten.size()) ==
                        static_cast<ssize_t>(rewritten.size()) &&
                    ::rename(planted.c_str(), b.executable.c_str()) == 0;
         },
         [](const Bundle& b) {
             return "the folder " + b.macos() + " grants write to nobody through its ACL";
         }},
    };
    for (const Case& each : cases) {
        Bundle bundle;
        // Nobody reaches the bundle as anyone may reach an installed one.
        ASSERT_EQ(::chmod(bundle.folder.path().c_str(), 0755), 0);
        // The entry must be in place before the trampoline starts, because that is when the check
        // is made; the change itself follows only after the ready message.
        testsupport::modifyAccessAcl(each.granted(bundle), "u:nobody:rwx");
        ServedTrampoline trampoline(bundle.executable, ::getuid());
        ASSERT_TRUE(trampoline.ready) << each.what;
        const std::string line =
            "authtrampoline: refusing " + bundle.executable + ": " + each.refusal(bundle) + "\n";
        EXPECT_EQ(trampoline.grantErrors, line) << each.what;

        // The change has to succeed and the new text has to be in the file. Otherwise the refusal
        // checked last would hold even if nothing had been rewritten, and the row would prove
        // nothing.
        EXPECT_TRUE(testsupport::asNobody([&] { return each.attack(bundle); })) << each.what;
        EXPECT_EQ(testsupport::readFile(bundle.executable), rewritten) << each.what;
        EXPECT_EQ(trampoline.runHelper(), "<refused: " + std::string(std::strerror(EACCES)) + ">")
            << each.what;
    }
}

TEST(TrampolineServing, ALinkOnThePathIsFollowedOnlyInAFolderNoOneElseMayChange) {
    Bundle bundle;
    std::string real = bundle.folder / "Contents/MacOS.real";
    ASSERT_EQ(::rename(bundle.macos().c_str(), real.c_str()), 0);
    // The link is relative and stays within Contents, so the executable's path still works with
    // MacOS now being a link to the renamed folder.
    ASSERT_EQ(::symlink("MacOS.real", bundle.macos().c_str()), 0);
    {
        // This trampoline ends with the block, before the mode of Contents changes. The one after
        // it makes its own check and meets the changed folder.
        ServedTrampoline trampoline(bundle.executable, ::getuid());
        EXPECT_EQ(trampoline.grantErrors, "");
        EXPECT_EQ(trampoline.runHelper(), "-helper\n");
    }
    ::chmod(bundle.contents().c_str(), 0777);
    // Everyone may now write to Contents and so could point the link somewhere else, which is why
    // the same path is no longer followed.
    ServedTrampoline trampoline(bundle.executable, ::getuid());
    std::string prefix = "authtrampoline: refusing " + bundle.executable + ": it cannot be reached: ";
    // Only the start of the line and the words "symbolic link" are fixed; whatever else the reason
    // says may vary.
    EXPECT_EQ(trampoline.grantErrors.rfind(prefix, 0), 0u) << trampoline.grantErrors;
    EXPECT_NE(trampoline.grantErrors.find("symbolic link"), std::string::npos) << trampoline.grantErrors;
    EXPECT_EQ(trampoline.refusalOf({bundle.executable, "-helper"}), trampoline.grantErrors);
}

TEST(TrampolineServing, ExecThatFailsIsRefusedWithItsLine) {
    struct Case {
        const char* what;
        const char* content;
        // 0644 has no execute bit for anyone, so exec fails with EACCES even when the tests run as
        // root.
        mode_t mode;
        int error;
    } cases[] = {
        {"no execute permission", ECHOING_SCRIPT, 0644, EACCES},
        {"no format the kernel knows", "just text\n", 0755, ENOEXEC},
    };
    for (const Case& each : cases) {
        Bundle bundle(each.content);
        ::chmod(bundle.executable.c_str(), each.mode);
        ServedTrampoline trampoline(bundle.executable, ::getuid());
        // Nothing is reported at the start, because owners and modes are in order; the failure
        // shows only when exec is tried, and its error number comes back as the reply.
        EXPECT_EQ(trampoline.grantErrors, "") << each.what;
        EXPECT_EQ(trampoline.refusalOf({bundle.executable, "-helper"}, each.error),
                  "authtrampoline: cannot start " + bundle.executable + ": " + std::strerror(each.error) +
                      "\n")
            << each.what;
    }
}

TEST(TrampolineServing, MalformedRequestsAreRefusedWithoutLeakingDescriptors) {
    Bundle bundle;
    ServedTrampoline trampoline(bundle.executable, ::getuid());
    ASSERT_TRUE(trampoline.ready);
    // Builds the message by hand instead of through sendRequest, so that the payload and the
    // number of descriptors can each be wrong on their own.
    auto sendRaw = [&](const std::string& payload, std::vector<int> descriptors) {
        iovec part{const_cast<char*>(payload.data()), payload.size()};
        // Room for four descriptors, aligned as a control header requires; the rows below pass two
        // at most. A longer list would be copied past the end of this buffer.
        alignas(cmsghdr) char space[CMSG_SPACE(4 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (!descriptors.empty()) {
            message.msg_control = space;
            message.msg_controllen = CMSG_SPACE(descriptors.size() * sizeof(int));
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            // The header's length leaves out the padding after the data, while the length set on
            // the message includes it. For one descriptor on 64-bit Linux that is 20 bytes here
            // and 24 there.
            header->cmsg_len = CMSG_LEN(descriptors.size() * sizeof(int));
            std::memcpy(CMSG_DATA(header), descriptors.data(), descriptors.size() * sizeof(int));
        }
        ASSERT_EQ(::sendmsg(trampoline.control(), &message, MSG_NOSIGNAL),
                  static_cast<ssize_t>(payload.size()));
    };
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // The trampoline is a thread of this process, so the copies it receives are counted here as
    // well, and one it failed to close would raise the later counts. The pair is opened first so
    // that it is part of the starting number.
    size_t before = openDescriptorCount();
    // Every element of a request ends in a zero byte. This one names only the program but is
    // complete, so in the first two rows the EINVAL comes from the number of descriptors alone.
    std::string request = bundle.executable + std::string(1, '\0');
    struct Case {
        const char* what;
        std::string payload;
        std::vector<int> descriptors;
    } cases[] = {
        {"no descriptor", request, {}},
        {"two descriptors", request, {pair[1], pair[1]}},
        {"element not terminated", bundle.executable, {pair[1]}},
        {"empty program", std::string(1, '\0'), {pair[1]}},
        {"too long", std::string(TrampolineProtocol::MAX_REQUEST + 10, 'x') + '\0', {pair[1]}},
    };
    for (const Case& each : cases) {
        std::string line;
        {
            testsupport::CaptureStderr capture;
            sendRaw(each.payload, each.descriptors);
            EXPECT_EQ(TrampolineProtocol::receiveReply(trampoline.control()), EINVAL) << each.what;
            line = capture.text();
        }
        EXPECT_EQ(line, "authtrampoline: refusing a malformed request\n") << each.what;
        // Counting right after the reply relies on the trampoline closing what it received before
        // it answers.
        EXPECT_EQ(openDescriptorCount(), before) << each.what;
    }
    ::close(pair[0]);
    ::close(pair[1]);
    // After five malformed messages the same control socket must still take a proper request.
    EXPECT_EQ(trampoline.runHelper(), "-helper\n");
}

// The built trampoline, started by a stand-in for pkexec, allowed to start the built installer.
class TrampolineProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(trampoline.c_str(), X_OK), 0) << trampoline << " is built with the installer";
        ASSERT_EQ(::access(installer.c_str(), X_OK), 0) << installer;
    }
    // A test that frees the authorization itself has to set it to null, or it would be freed a
    // second time here. The backend is taken away last, after the authorization has gone.
    void TearDown() override {
        if (authorization)
            AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        CurrentBackend::set(nullptr);
    }

    // A program in pkexec's place running `body` (a shell script; "$@" is the trampoline).
    std::string standIn(const std::string& body) {
        // The counter gives every script a name of its own, so a loop over several bodies never
        // overwrites an earlier script.
        std::string path = folder.write("pkexec-" + std::to_string(++standIns), "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Sets the backend, creates the authorization and then asks for the install right. Only the
    // answer to that last step is returned; creation is expected to succeed in every case. The new
    // authorization replaces the member, so a test that calls this more than once must free the
    // previous one first.
    OSStatus authorizeWith(const std::string& pkexec) {
        CurrentBackend::set(std::make_shared<TrampolineBackend>(pkexec, trampoline));
        EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
        AuthorizationItem right{kAuthorizationRightInstallAdmin, 0, nullptr, 0};
        AuthorizationRights rights{1, &right};
        return AuthorizationCopyRights(authorization, &rights, nullptr, 0x13, nullptr);
    }

    // The descriptor of the started command's pipe, or -1 with the status in `status`.
    int start(const std::string& program, OSStatus& status) {
        std::FILE* pipe = nullptr;
        char helper[] = "-helper";
        char* arguments[] = {helper, nullptr};
        status = AuthorizationExecuteWithPrivileges(authorization, program.c_str(), 0, arguments, &pipe);
        if (status != 0)
            return -1;
        // Closing the stream also closes the descriptor beneath it, so a duplicate is taken first.
        // The caller owns the duplicate and passes it to converse, which closes it.
        int descriptor = ::dup(::fileno(pipe));
        std::fclose(pipe);
        return descriptor;
    }

    pid_t trampolinePid() { return std::stoi(testsupport::readFile(folder / "pid")); }

    TempDir folder;
    int standIns = 0;
    std::string installer = VORN_BUNDLE_EXECUTABLE;
    // Derived from the installer's path, so it has to be declared after it.
    std::string trampoline = std::filesystem::path(installer).parent_path() / "authtrampoline";
    AuthorizationRef authorization = nullptr;
};

// The processes whose parent is `pid`, each as "pid state" (Z for one that has ended and waits to be
// reaped), from every process's stat line.
std::string childrenOf(pid_t pid) {
    std::string children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        // Folders in /proc named by digits alone are processes; everything else there is passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat = testsupport::readFile(entry.path() / "stat");
        // The command name in parentheses may hold anything, spaces and ")" too.
        std::string::size_type close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // Searching for the last parenthesis makes this work for any command name. From "12 (a) b)
        // S 7" the text " S 7" is left, which gives state S and parent 7.
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == pid)
            children += name + " " + state + "\n";
    }
    return children;
}

TEST_F(TrampolineProgram, RefusalsOfPkexecAndEarlyEndsAreNoRight) {
    const std::string noAuthority =
        "Error getting authority: Error initializing authority: Could not connect: No such file or directory";
    // The row that uses this prints two line breaks after it, while the expected reason has none,
    // so line breaks at the end must be dropped.
    const std::string noAgent = "Error executing command as another user: No authentication agent found.";
    // pkexec ends with 126 when the dialog was dismissed and with 127 both when the user is not
    // authorized and when nobody could be asked. Status 127 alone cannot separate the last two, so
    // the words on its error output decide: with none, or with "Not authorized", the right is
    // simply denied.
    struct Case {
        const char* what;
        std::string body;
        OSStatus expected;
        std::string whyNotAsked; // pkexec's words when nobody could be asked
    } cases[] = {
        {"not authorized", "exit 127", errAuthorizationDenied, ""},
        {"not authorized, in pkexec's words",
         "echo 'Error executing command as another user: Not authorized' >&2; echo >&2; "
         "echo 'This incident has been reported.' >&2; exit 127",
         errAuthorizationDenied, ""},
        {"dialog dismissed",
         "echo 'Error executing command as another user: Request dismissed' >&2; exit 126",
         errAuthorizationCanceled, ""},
        {"no polkit authority", "echo '" + noAuthority + "' >&2; exit 127",
         errAuthorizationInteractionNotAllowed, noAuthority},
        {"no authentication agent", "printf '%s\\n\\n' '" + noAgent + "' >&2; exit 127",
         errAuthorizationInteractionNotAllowed, noAgent},
        {"ended without starting it", "exit 0", errAuthorizationDenied, ""},
        {"trampoline ended before ready", "exec /bin/true", errAuthorizationDenied, ""},
        // Words with any status but pkexec's own 127 are no sign that nobody could be asked.
        {"trampoline ended before ready, saying why",
         "echo 'authtrampoline: refusing the executable: it is owned by nobody' >&2; exit 1",
         errAuthorizationDenied, ""},
        {"killed", "kill -9 $$", errAuthorizationDenied, ""},
        {"something other than ready", "printf X; exec cat", errAuthorizationDenied, ""},
    };
    for (const Case& each : cases) {
        // The last row goes on running after its X, so there the wrong byte has to be the reason
        // and not the end of the stream.
        EXPECT_EQ(authorizeWith(standIn(each.body)), each.expected) << each.what;
        EXPECT_EQ(AuthorizationWhyNotAsked(authorization), each.whyNotAsked) << each.what;
        OSStatus status = 0;
        EXPECT_EQ(start(installer, status), -1) << each.what;
        // Whatever the reason for which the right was not given, a later start reports the same
        // plain denial.
        EXPECT_EQ(status, errAuthorizationDenied) << each.what;
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        authorization = nullptr;
    }
}

TEST_F(TrampolineProgram, PkexecThatCannotBeStartedAsksNobodyAndSaysWhy) {
    const std::string missing = folder / "no pkexec here";
    EXPECT_EQ(authorizeWith(missing), errAuthorizationInteractionNotAllowed);
    EXPECT_EQ(AuthorizationWhyNotAsked(authorization),
              missing + " cannot be started: No such file or directory");
    // Written directly and not through standIn, which would have made it executable; the missing
    // permission is the point of this half.
    const std::string notExecutable = folder.write("pkexec", "#!/bin/sh\nexit 0\n");
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    EXPECT_EQ(authorizeWith(notExecutable), errAuthorizationInteractionNotAllowed);
    EXPECT_EQ(AuthorizationWhyNotAsked(authorization),
              notExecutable + " cannot be started: Permission denied");
}

TEST_F(TrampolineProgram, TwoStartsOnOneAuthorization) {
    ASSERT_EQ(authorizeWith(standIn("exec \"$@\"")), 0);
    for (int round = 0; round < 2; ++round) {
        OSStatus status = -1;
        int descriptor = start(installer, status);
        ASSERT_EQ(status, 0) << round;
        // The installer's helper reads its task list first; an empty input ends it, and so the pipe.
        EXPECT_NE(converse(descriptor), "<no end of stream>") << round;
    }
    // A program other than the installer is refused, and the trampoline serves on.
    OSStatus status = 0;
    EXPECT_EQ(start("/bin/sh", status), -1);
    // The right was granted and the trampoline turned the program down, so the status is that of a
    // failed tool and not the denial that a missing right gives.
    EXPECT_EQ(status, errAuthorizationToolExecuteFailure);
    int descriptor = start(installer, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(converse(descriptor), "<no end of stream>");
}

TEST_F(TrampolineProgram, EveryCommandItStartsIsReapedWithoutWaitingForItsEnd) {
    ASSERT_EQ(authorizeWith(standIn("echo $$ > '" + folder.path() + "/pid'; exec \"$@\"")), 0);
    pid_t pid = trampolinePid();
    OSStatus status = -1;
    // A helper waits for its task list, so the first is still running while the next ones start.
    int running = start(installer, status);
    ASSERT_EQ(status, 0);
    // Each of these commands ends while the first one is still running, so a trampoline that
    // waited for its children in the order of their start would hang here.
    for (int round = 0; round < 3; ++round) {
        int descriptor = start(installer, status);
        ASSERT_EQ(status, 0) << round;
        EXPECT_NE(converse(descriptor), "<no end of stream>") << round;
    }
    EXPECT_NE(converse(running), "<no end of stream>");
    // A process that has ended stays listed with state Z until its parent waits for it, so an
    // empty list means that every child was reaped. That may happen shortly after the stream ends,
    // which is why the list is polled.
    EXPECT_TRUE(testsupport::pollUntil([&] { return childrenOf(pid).empty(); }, std::chrono::seconds(30)))
        << "children left behind: " << childrenOf(pid);
    // Signal 0 delivers nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the trampoline serves on";
}

TEST_F(TrampolineProgram, TrustsTheFilesOfTheUserPkexecNames) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to give a bundle to another user";
    // A bundle of nobody's, beside a copy of the built trampoline, which runs as root here as under pkexec.
    std::string helper =
        folder.write("bundle/Contents/MacOS/Vorn II Installer", "#!/bin/sh\necho helper \"$@\"\n");
    std::string ownTrampoline = folder / "bundle/Contents/MacOS/authtrampoline";
    std::filesystem::copy_file(trampoline, ownTrampoline);
    ::chmod(ownTrampoline.c_str(), 0755);
    ::chmod(helper.c_str(), 0755);
    // The copied trampoline is left out, so only the bundle's folders and the helper change owner.
    for (const std::string& each :
         {folder / "bundle", folder / "bundle/Contents", folder / "bundle/Contents/MacOS", helper})
        ASSERT_EQ(::chown(each.c_str(), testsupport::nobodyUid(), testsupport::nobodyGid()), 0) << each;
    // authorizeWith reads this member, so it has to be replaced before the first round.
    trampoline = ownTrampoline;
    const std::string refused = "authtrampoline: refusing " + helper + ": it is owned by nobody\n";
    struct Case {
        const char* what;
        std::string environment;
        std::string errors; // empty when the helper runs
    } cases[] = {
        {"the asking user's own bundle",
         "PKEXEC_UID=" + std::to_string(testsupport::nobodyUid()) + "; export PKEXEC_UID", ""},
        {"another user asked", "PKEXEC_UID=1; export PKEXEC_UID", refused},
        {"no user named", "unset PKEXEC_UID", refused},
        {"no number", "PKEXEC_UID=nobody; export PKEXEC_UID", refused},
    };
    for (const Case& each : cases) {
        std::string errors = folder / "errors";
        ::unlink(errors.c_str());
        // Asking for the right succeeds in the refused rows too, because the trampoline reports
        // ready either way and turns down only the start. Its error output goes to a file, since
        // it is a process of its own here.
        ASSERT_EQ(authorizeWith(standIn(each.environment + "; exec \"$@\" 2>'" + errors + "'")), 0)
            << each.what;
        OSStatus status = -1;
        int descriptor = start(helper, status);
        if (each.errors.empty()) {
            ASSERT_EQ(status, 0) << each.what;
            EXPECT_EQ(converse(descriptor), "helper -helper\n") << each.what;
            EXPECT_EQ(testsupport::readFile(errors), "") << each.what;
        } else {
            EXPECT_EQ(status, errAuthorizationToolExecuteFailure) << each.what;
            // Once as it started, once for the request it refused.
            EXPECT_EQ(testsupport::readFile(errors), each.errors + each.errors) << each.what;
        }
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        authorization = nullptr;
    }
}

TEST_F(TrampolineProgram, TrampolineThatDiesBetweenStartsFailsTheNextStart) {
    ASSERT_EQ(authorizeWith(standIn("echo $$ > '" + folder.path() + "/pid'; exec \"$@\"")), 0);
    OSStatus status = -1;
    int descriptor = start(installer, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(converse(descriptor), "<no end of stream>");
    ASSERT_EQ(::kill(trampolinePid(), SIGKILL), 0);
    // The second attempt shows that the failure is lasting: once the trampoline is gone, further
    // starts give the same status instead of hanging.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(start(installer, status), -1);
        EXPECT_EQ(status, errAuthorizationToolExecuteFailure);
    }
}

TEST_F(TrampolineProgram, TrampolineEndsWhenItsControlSocketCloses) {
    ASSERT_EQ(authorizeWith(standIn("echo $$ > '" + folder.path() + "/pid'; exec \"$@\"")), 0);
    pid_t pid = trampolinePid();
    // Shows that the process exists beforehand, so that its absence below can be put down to
    // freeing the authorization.
    ASSERT_EQ(::kill(pid, 0), 0);
    // Freeing the authorization closes the socket and reaps the trampoline, which must have ended.
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    authorization = nullptr;
    // A process that has ended but was not waited for would still be found here. The failure with
    // ESRCH therefore shows both that the trampoline ended and that it was reaped.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
