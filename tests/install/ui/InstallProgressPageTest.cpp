// The installation page against real processes: the built helper, a helper that cannot be started
// and scripted helpers whose records a test chooses, each in a real wizard frame.
#include "install/ui/InstallProgressPage.h"
#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/HelperSession.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/ModifiedUtf8.h"
#include "install/ui/FailurePage.h"
#include "install/ui/ProgressPageUpdate.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/SoundResource.h"
#include "support/CaptureStderr.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"

#include "ScriptedPage.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace {

using install::engine::CopyFilesTask;
using install::engine::CreateDirectoryTask;
using install::engine::InstallPlan;
using install::engine::InstallType;
using install::engine::TaskList;
using install::ui::FailurePage;
using install::ui::InstallProgressPage;
using install::ui::ProgressPageUpdate;
using install::ui::SuccessPage;
using install::ui::WizardPage;
using install::ui::WizardPanel;
using testsupport::pollUntil;
using testsupport::ScriptedPage;
using testsupport::TempDir;

// Lets the interface thread work for a while between two looks at what a wait waits for.
void processEventsAWhile() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the page shows: its two lines and its bar (an indeterminate bar has the range 0 to 0).
struct Shown {
    std::string title;
    std::string status;
    int minimum;
    int maximum;
    int value;

    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << "{\"" << shown.title << "\", \"" << shown.status << "\", " << shown.minimum << ".."
             << shown.maximum << ", " << shown.value << "}";
    }
};

const std::string PREPARING_TITLE = "Preparing to Install";
const std::string PREPARING_STATUS = "Preparing";
constexpr int UNSET = -1; // the value of a bar that has never been given one

Shown shownBy(const InstallProgressPage& page) {
    const QProgressBar& bar = *page.progressBar();
    return {page.titleLabel()->text().toStdString(), page.statusLabel()->text().toStdString(), bar.minimum(),
            bar.maximum(), bar.value()};
}

// The frame's controls when the worker's Continue press reaches the interface thread.
struct Press {
    Shown shown;
    std::optional<QString> pageTitle;
    bool continueEnabled;
    bool backEnabled;
    bool quitEnabled;
};

// Sees each queued call as the interface thread runs it: the page's updates and the frame's
// Continue presses arrive that way.
class TracingApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Called before (false) and after (true) each queued call is delivered.
    std::function<void(QObject* receiver, bool delivered)> onQueuedCall;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool traced = event->type() == QEvent::MetaCall && onQueuedCall;
        if (traced)
            onQueuedCall(receiver, false);
        const bool handled = QApplication::notify(receiver, event);
        if (traced)
            onQueuedCall(receiver, true);
        return handled;
    }
};

TracingApplication& application() {
    static int argc = 1;
    static char name[] = "vorn-progress-page-test";
    static char* argv[] = {name, nullptr};
    static TracingApplication instance(argc, argv);
    return instance;
}

// Helper records as the helper writes them.
class Records {
public:
    Records& text(char tag, const std::string& text) {
        const std::string encoded = install::engine::ModifiedUtf8::encodeText(text);
        return tag_(tag).count(encoded.size()).raw(encoded);
    }
    Records& number(char tag, std::int32_t n) {
        const auto u = static_cast<std::uint32_t>(n);
        return tag_(tag).raw({static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                              static_cast<char>(u >> 8), static_cast<char>(u)});
    }
    Records& tag_(char tag) { return raw(std::string(1, tag)); }
    Records& count(size_t n) { return raw({static_cast<char>(n >> 8), static_cast<char>(n & 0xFF)}); }
    Records& raw(const std::string& bytes) {
        bytes_ += bytes;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Lines of the error output, without the frames of the traces' backtraces.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (line.rfind("\tat ", 0) != 0)
            lines.push_back(line);
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The state letter of a process ('Z' for a zombie), none once it has been reaped.
std::optional<char> processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return std::nullopt;
    return text[close + 2];
}

// What each of this process's descriptors is open on ("pipe:[1234]", a path, ...).
std::set<std::string> openDescriptors() {
    std::set<std::string> targets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error)
            targets.insert(target.string());
    }
    return targets;
}

pid_t pidIn(const std::string& path) {
    std::ifstream file(path);
    pid_t pid = 0;
    file >> pid;
    return pid;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Shell lines for scripted helpers. Records are written with printf's octal escapes.
const std::string RECORDS_FOREVER = "while printf 'P\\000\\000\\000\\001'; do :; done\n";

class InstallProgressPageTest : public ::testing::Test {
protected:
    enum class Result { None, Success, Failure, Other };

    static void SetUpTestSuite() {
        application();
        testsupport::loadBundleResources();
        // As the interface's start-up: the display and its application menu, whose Quit item the
        // frame enables and disables. Kept to the process's end, like the application.
        static auto* display = new install::ui::QtDisplay;
        static_cast<void>(display);
        testsupport::ensureApplicationMenu();
    }

    void SetUp() override {
        install::utils::setExecutablePath(VORN_BUNDLE_EXECUTABLE);
        SuccessPage::setSoundPlayer("/bin/true");
        frame = testsupport::newFrameInHiddenWindow(window);
        destination = new ScriptedPage(nullptr, QString("Select a Destination"));
        destination->next = [this] {
            page = new InstallProgressPage(destination, *plan);
            return page;
        };
        application().onQueuedCall = [this](QObject* receiver, bool delivered) {
            if (page && receiver == page && delivered)
                updates.push_back(shownBy(*page));
            if (page && receiver == frame && !delivered)
                presses.push_back({shownBy(*page), frame->pageTitle(), frame->continueButton()->isEnabled(),
                                   frame->backButton()->isEnabled(), frame->quitEnabled()});
        };
    }

    void TearDown() override {
        finish();
        install::engine::setHelperCommandForTesting({});
        SuccessPage::setSoundPlayer(install::utils::SoundResource::PLAYER);
    }

    // Puts a script in the helper's place that writes `records` on its output and `errorLine` on its
    // error output. Like any helper it is handed the task list, which it leaves unread.
    void useScriptedHelper(const Records& records, const std::string& errorLine = "") {
        const std::string data = dir.write("records.bin", records.bytes());
        std::string script = "#!/bin/sh\n";
        if (!errorLine.empty())
            script += "printf '%s\\n' '" + errorLine + "' >&2\n";
        script += "cat '" + data + "'\n";
        install::engine::setHelperCommandForTesting({"/bin/sh", dir.write("helper.sh", script)});
    }

    // Puts a bash script in the helper's place, run in the test's folder.
    void useHelperScript(const std::string& name, const std::string& body) {
        const std::string script = "cd '" + dir.path() + "' || exit 1\n" + body;
        install::engine::setHelperCommandForTesting({"/bin/bash", dir.write(name, script)});
    }

    // Shows the destination page (or, from a result page, goes back to it), presses Continue there
    // and lets the interface thread run until the installation page's worker has ended. The error
    // output is collected until `finish`.
    void install(TaskList tasks = {}, bool goingBack = false) {
        startInstall(std::move(tasks), goingBack);
        awaitResult();
    }

    // As install, up to the worker's start.
    void startInstall(TaskList tasks = {}, bool goingBack = false) {
        plan = std::make_unique<InstallPlan>(InstallType::Upgrade, dir / "game", false);
        plan->tasks = std::move(tasks);
        capture.emplace();
        if (goingBack) {
            ASSERT_TRUE(frame->backButton()->isEnabled());
            frame->backButton()->click();
            ASSERT_EQ(frame->currentPage(), destination);
        } else {
            frame->showPage(destination, true);
        }
        page = nullptr;
        frame->pressContinue();
        ASSERT_NE(page, nullptr);
        // Nothing the worker sends has been applied yet: the interface thread has been busy here.
        atActivation = {shownBy(*page), frame->pageTitle(), frame->continueButton()->isEnabled(),
                        frame->backButton()->isEnabled(), frame->quitEnabled()};
    }

    // Lets the interface thread run until the worker has ended, and notes the page shown then.
    void awaitResult() {
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(pollUntil([this] { return page->workerFinished(); }, std::chrono::seconds(60),
                              std::chrono::milliseconds(1), processEventsAWhile));
        QCoreApplication::processEvents();
        WizardPage* shown = frame->currentPage();
        result = !shown                              ? Result::None
                 : dynamic_cast<SuccessPage*>(shown) ? Result::Success
                 : dynamic_cast<FailurePage*>(shown) ? Result::Failure
                                                     : Result::Other;
        resultLeadsBackToDestination = shown && shown->previousPage() == destination;
    }

    // The interface thread delivers nothing to the page until the worker's Continue press has
    // arrived, so every update the worker posted is still waiting then; afterwards as awaitResult.
    void awaitResultHoldingBackTheUpdates() {
        pollUntil([this] { return !presses.empty(); }, std::chrono::seconds(120),
                  std::chrono::milliseconds(1),
                  [this] { QCoreApplication::sendPostedEvents(frame, QEvent::MetaCall); });
        ASSERT_EQ(presses.size(), 1u);
        awaitResult();
    }

    // Whether the page's helper has ended, reaped and with its error output read to the end.
    bool helperEnded(InstallProgressPage* of) {
        return of && of->workerFinished() && of->helperSession() &&
               of->helperSession()->awaitEnd(std::chrono::seconds(60));
    }

    // Ends the frame with its pages once the helper has ended, and answers the lines of the error
    // output since `install`, the helper's own included.
    std::vector<std::string> finish() {
        // A worker still waiting for its press would wait for ever once the frame is going.
        pollUntil([this] { return !page || page->workerFinished(); }, std::chrono::seconds(10),
                  std::chrono::milliseconds(0), processEventsAWhile);
        if (page && page->workerFinished() && page->helperSession())
            static_cast<void>(helperEnded(page));
        application().onQueuedCall = nullptr;
        page = nullptr;
        window.reset();
        std::vector<std::string> lines = capture ? linesOf(capture->text()) : std::vector<std::string>{};
        capture.reset();
        return lines;
    }

    TempDir dir;
    testsupport::InterfaceRecorder recorder;
    std::unique_ptr<InstallPlan> plan;
    std::unique_ptr<QWidget> window;
    WizardPanel* frame = nullptr;
    ScriptedPage* destination = nullptr;
    InstallProgressPage* page = nullptr;
    std::optional<testsupport::CaptureStderr> capture;

    std::optional<Press> atActivation;
    std::vector<Shown> updates;
    std::vector<Press> presses;
    Result result = Result::None;
    bool resultLeadsBackToDestination = false;
};

bool isFont(const QFont& font, bool bold, int size) {
    return font.family() == "Lucida Grande" && font.bold() == bold && font.pixelSize() == size;
}

TEST_F(InstallProgressPageTest, TheBuiltHelperInstallsASmallPlanAndTheSuccessPageFollowsItsLastUpdate) {
    const std::string game = dir / "game";
    // Large enough for the copy to count work units of its own: one per whole KiB of the files.
    const std::string first(3000, 'a'), second(5000, 'b');
    const std::string a = dir.write("cd/tags/small install", first);
    const std::string b = dir.write("cd/tags/large install", second);
    install({std::make_shared<CreateDirectoryTask>(game, false),
             std::make_shared<CreateDirectoryTask>(game + "/tags", false),
             std::make_shared<CopyFilesTask>(std::vector<std::string>{a, b}, game + "/tags")});

    // Activation: the page's own widgets, and no way on, back or out.
    ASSERT_TRUE(atActivation);
    EXPECT_EQ(atActivation->shown, (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, 0, UNSET}));
    EXPECT_FALSE(atActivation->continueEnabled);
    EXPECT_FALSE(atActivation->backEnabled);
    EXPECT_FALSE(atActivation->quitEnabled);

    EXPECT_EQ(testsupport::readFile(game + "/tags/small install"), first);
    EXPECT_EQ(testsupport::readFile(game + "/tags/large install"), second);

    // The lines in the order the records came, each change applied once; probe samples of the copy
    // may add bar values, never lines.
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Shown& shown : updates)
        if (lines.empty() || lines.back() != std::pair(shown.title, shown.status))
            lines.emplace_back(shown.title, shown.status);
    const std::string copying = "Installing Vorn II from CD";
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                         {PREPARING_TITLE, PREPARING_STATUS},
                         {PREPARING_TITLE, "Creating directory: " + game},
                         {PREPARING_TITLE, "Verifying..."},
                         {PREPARING_TITLE, "Creating directory: " + game + "/tags"},
                         {PREPARING_TITLE, "Verifying..."},
                         {copying, "Verifying..."},
                         {copying, "Copying file: small install"},
                         {copying, "Copying file: large install"},
                         {copying, "Verifying..."},
                     }));
    // The total comes first and stays; the count only grows, up to the total.
    ASSERT_FALSE(updates.empty());
    const int total = updates.front().maximum;
    EXPECT_EQ(total, 1 + 1 + 8000 / 1024);
    for (size_t i = 1; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].maximum, total);
        EXPECT_GE(updates[i].value, updates[i - 1].value);
    }

    // One press, after every update, while everything was still disabled; then the success page.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].shown, updates.back());
    EXPECT_EQ(presses[0].shown, (Shown{copying, "Verifying...", 0, total, total}));
    EXPECT_FALSE(presses[0].continueEnabled);
    EXPECT_FALSE(presses[0].backEnabled);
    EXPECT_FALSE(presses[0].quitEnabled);
    EXPECT_EQ(presses[0].pageTitle, "Performing Installation");
    EXPECT_EQ(result, Result::Success);
    EXPECT_TRUE(frame->quitEnabled());
    EXPECT_EQ(frame->pageTitle(), "Installation completed successfully");
    EXPECT_FALSE(page->failed());
    EXPECT_TRUE(page->advanced());
    EXPECT_TRUE(recorder.exits.empty());
    EXPECT_TRUE(recorder.messages.empty());

    // The debug half of each status line, in order, and nothing else.
    EXPECT_EQ(finish(), (std::vector<std::string>{
                            "Creating directory: " + game, "Creating directory: " + game + "/tags",
                            "Copying file: small install", "Copying file: large install"}));
}

TEST_F(InstallProgressPageTest, ActivationPlacesTheLinesAndTheBarAndNamesThePage) {
    useScriptedHelper(Records().tag_('$'));
    install();
    EXPECT_EQ(page->previousPage(), nullptr);
    EXPECT_EQ(page->layout(), nullptr);
    EXPECT_EQ(page->titleLabel()->geometry(), QRect(7, 110, 400, 24));
    EXPECT_TRUE(isFont(page->titleLabel()->font(), true, 16));
    EXPECT_EQ(page->progressBar()->geometry(), QRect(6, 146, 400, 20));
    EXPECT_EQ(page->statusLabel()->geometry(), QRect(9, 176, 400, 20));
    EXPECT_TRUE(isFont(page->statusLabel()->font(), false, 13));
    EXPECT_EQ(atActivation->pageTitle, "Performing Installation");
    EXPECT_EQ(result, Result::Success);
    EXPECT_EQ(finish(), std::vector<std::string>{});
}

TEST_F(InstallProgressPageTest, AHelperThatCannotBeStartedLeadsStraightToTheFailurePage) {
    const std::string missing = dir / "no-such-helper";
    install::engine::setHelperCommandForTesting({missing});
    install();

    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].shown, (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, 0, UNSET}));
    EXPECT_EQ(result, Result::Failure);
    EXPECT_TRUE(resultLeadsBackToDestination);
    EXPECT_TRUE(page->failed());
    EXPECT_FALSE(page->advanced());
    EXPECT_EQ(frame->pageTitle(), "Installation had errors");
    EXPECT_TRUE(frame->quitEnabled());
    EXPECT_TRUE(recorder.exits.empty());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(finish(), std::vector<std::string>{"install::utils::IoError: Cannot run program \"" + missing +
                                                 "\": No such file or directory"});
}

// A task that cannot tell whether it needs administrator rights; the launch lets that error through.
class UndecidedTask : public install::engine::InstallTask {
public:
    void execute(install::fileops::FileOperationRunner&) override {}
    bool mustEscalate() override { throw std::runtime_error("cannot tell whether to escalate"); }
    bool verify() override { return true; }
    std::int64_t getSize() override { return 0; }
};

TEST_F(InstallProgressPageTest, AnErrorRaisedByTheLaunchIsWrittenWithItsTraceAndLeadsToTheFailurePage) {
    useScriptedHelper(Records().tag_('$'));
    install({std::make_shared<UndecidedTask>()});
    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(result, Result::Failure);
    EXPECT_FALSE(page->advanced());
    EXPECT_EQ(finish(), std::vector<std::string>{"std::runtime_error: cannot tell whether to escalate"});
}

TEST_F(InstallProgressPageTest, UpdatesOfNoKnownKindChangeNothingAndValuesStayWithinTheBar) {
    useScriptedHelper(Records().number('M', 100).number('P', 40).tag_('$'));
    install();
    ASSERT_EQ(result, Result::Success);
    const Shown after = shownBy(*page);
    ASSERT_EQ(after, (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, 100, 40}));
    for (int kind : {0, 5, -1})
        ProgressPageUpdate(*page, kind, 7, "ignored").run();
    EXPECT_EQ(shownBy(*page), after);
    ProgressPageUpdate(*page, ProgressPageUpdate::PROGRESS, 250, {}).run();
    EXPECT_EQ(page->progressBar()->value(), 100);
    ProgressPageUpdate(*page, ProgressPageUpdate::PROGRESS, -3, {}).run();
    EXPECT_EQ(page->progressBar()->value(), 0);
}

// A scripted run: the records the helper writes, and what the interface must make of them.
struct ScriptedRun {
    std::string name;
    Records records;
    // A line the helper writes to its own error output, which reaches the interface's error output
    // at some moment of the run.
    std::string helperErrorLine;
    bool succeeds;
    // The interface's own lines (trace frames left out), in order.
    std::vector<std::string> errors;
    // What the page shows when the Continue press arrives.
    Shown atPress;
    // Whether the end record's own press moved the wizard on.
    bool advanced;

    friend void PrintTo(const ScriptedRun& run, std::ostream* out) { *out << run.name; }
};

class ScriptedHelperTest : public InstallProgressPageTest,
                           public ::testing::WithParamInterface<ScriptedRun> {};

TEST_P(ScriptedHelperTest, RecordsDecideTheLinesTheErrorOutputAndTheResultPage) {
    const ScriptedRun& run = GetParam();
    useScriptedHelper(run.records, run.helperErrorLine);
    install();

    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].shown, run.atPress);
    EXPECT_FALSE(presses[0].continueEnabled);
    EXPECT_FALSE(presses[0].quitEnabled);
    EXPECT_EQ(result, run.succeeds ? Result::Success : Result::Failure);
    EXPECT_EQ(page->failed(), !run.succeeds);
    EXPECT_EQ(page->advanced(), run.advanced);
    EXPECT_EQ(resultLeadsBackToDestination, !run.succeeds);
    EXPECT_TRUE(recorder.exits.empty());

    std::vector<std::string> lines = finish();
    if (!run.helperErrorLine.empty()) {
        auto forwarded = std::find(lines.begin(), lines.end(), run.helperErrorLine);
        ASSERT_NE(forwarded, lines.end());
        lines.erase(forwarded);
    }
    EXPECT_EQ(lines, run.errors);
}

const std::string END_OF_STREAM = "install::utils::EndOfStreamError: ";

INSTANTIATE_TEST_SUITE_P(
    InstallProgressPage, ScriptedHelperTest,
    ::testing::Values(ScriptedRun{"FailureRecordThenMoreRecordsThenTheEnd",
                                  Records()
                                      .number('M', 400)
                                      .text('D', "Extracting files")
                                      .tag_('F')
                                      .text('T', "Installing 1.8.0 Update")
                                      .text('D', "after the failure")
                                      .number('P', 100)
                                      .tag_('F')
                                      .tag_('$'),
                                  "helper: a line of its own",
                                  false,
                                  {"FAILED!", "FAILED!"},
                                  {"Installing 1.8.0 Update", "after the failure", 0, 400, 100},
                                  true},
                      ScriptedRun{"OutputEndsBetweenRecordsWithoutTheEnd",
                                  Records().number('M', 10).text('D', "Extracting files").number('P', 3),
                                  "helper: stopped early",
                                  false,
                                  {END_OF_STREAM + "End of stream before the end record"},
                                  {PREPARING_TITLE, "Extracting files", 0, 10, 3},
                                  false},
                      ScriptedRun{"OutputEndsInsideAText",
                                  Records().number('M', 10).tag_('D').count(20).raw("abcd"),
                                  "",
                                  false,
                                  {END_OF_STREAM + "End of stream inside a 'D' record"},
                                  {PREPARING_TITLE, PREPARING_STATUS, 0, 10, UNSET},
                                  false},
                      ScriptedRun{"TagByte0x41",
                                  Records().number('M', 5).raw("\x41").text('D', "never read").tag_('$'),
                                  "",
                                  false,
                                  {"Invalid byte received: 65", "FAILED!"},
                                  {PREPARING_TITLE, PREPARING_STATUS, 0, 5, UNSET},
                                  false},
                      ScriptedRun{"TagByte0xC8",
                                  Records().text('D', "before it").raw("\xC8").number('M', 5).tag_('$'),
                                  "",
                                  false,
                                  {"Invalid byte received: -56", "FAILED!"},
                                  {PREPARING_TITLE, "before it", 0, 0, UNSET},
                                  false},
                      ScriptedRun{"DebugRecordsWithAnEmptyText",
                                  Records()
                                      .text('G', "")
                                      .text('G', "  spaced  out ")
                                      .text('G', "")
                                      .text('G', "Verify failed on \xC3\xA9t\xC3\xA9")
                                      .number('M', 1)
                                      .number('P', 1)
                                      .tag_('$'),
                                  "",
                                  true,
                                  {"", "  spaced  out ", "", "Verify failed on \xC3\xA9t\xC3\xA9"},
                                  {PREPARING_TITLE, PREPARING_STATUS, 0, 1, 1},
                                  true}),
    [](const ::testing::TestParamInfo<ScriptedRun>& info) { return info.param.name; });

TEST_F(InstallProgressPageTest, TheBarIsIndeterminateUntilTheFirstTotalAndEachTotalSetsANewMaximum) {
    useScriptedHelper(
        Records().number('P', 50).number('P', 60).number('M', 400).number('P', 100).number('M', 800).tag_(
            '$'));
    install();
    // Counts may be merged while the interface is busy; totals never are, nor do they change order.
    std::vector<int> maxima;
    for (const Shown& shown : updates) {
        if (maxima.empty() || maxima.back() != shown.maximum)
            maxima.push_back(shown.maximum);
        if (shown.maximum == 0) {
            EXPECT_TRUE(shown.value == UNSET || shown.value == 50 || shown.value == 60) << shown.value;
        }
    }
    EXPECT_EQ(maxima, (std::vector<int>{0, 400, 800}));
    EXPECT_EQ(shownBy(*page), (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, 800, 100}));
    EXPECT_EQ(result, Result::Success);
}

TEST_F(InstallProgressPageTest, ANewTotalKeepsTheValueShownWithinItsRange) {
    useScriptedHelper(Records().number('M', 100).number('P', 40).tag_('$'));
    install();
    ASSERT_EQ(result, Result::Success);
    QProgressBar& bar = *page->progressBar();
    ProgressPageUpdate(*page, ProgressPageUpdate::TOTAL, 30, {}).run();
    EXPECT_EQ(std::pair(bar.maximum(), bar.value()), std::pair(30, 30));
    ProgressPageUpdate(*page, ProgressPageUpdate::TOTAL, 200, {}).run();
    EXPECT_EQ(std::pair(bar.maximum(), bar.value()), std::pair(200, 30));
}

// Records for the bar, and what it shows once they have all been applied.
struct BarRun {
    std::string name;
    Records records;
    Shown shown;

    friend void PrintTo(const BarRun& run, std::ostream* out) { *out << run.name; }
};

class HeldBackUpdatesTest : public InstallProgressPageTest, public ::testing::WithParamInterface<BarRun> {};

// With the interface thread held back until the end record's press, every count waits at once; the
// bar must still end as the records, applied one by one, leave it.
TEST_P(HeldBackUpdatesTest, TheBarEndsWithTheNewestCountUnderTheNewestTotal) {
    useScriptedHelper(GetParam().records);
    startInstall();
    awaitResultHoldingBackTheUpdates();
    EXPECT_EQ(result, Result::Success);
    EXPECT_EQ(shownBy(*page), GetParam().shown);
    EXPECT_EQ(finish(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    InstallProgressPage, HeldBackUpdatesTest,
    ::testing::Values(
        BarRun{"TotalBelowTheValueShown",
               Records().number('M', 400).number('P', 300).number('M', 100).tag_('$'),
               {PREPARING_TITLE, PREPARING_STATUS, 0, 100, 100}},
        BarRun{"TotalBelowThenAboveTheValueShown",
               Records().number('M', 400).number('P', 300).number('M', 100).number('M', 1000).tag_('$'),
               {PREPARING_TITLE, PREPARING_STATUS, 0, 1000, 100}},
        BarRun{"CountAfterATotalStillOnItsWay",
               Records().number('M', 10).number('P', 5).number('M', 1000).number('P', 500).tag_('$'),
               {PREPARING_TITLE, PREPARING_STATUS, 0, 1000, 500}},
        BarRun{"CountsBeforeAnyTotal",
               Records().number('P', 50).number('P', 600).number('M', 400).text('T', "t").tag_('$'),
               {"t", PREPARING_STATUS, 0, 400, 400}},
        BarRun{"LinesKeepTheirOrderAmongCounts",
               Records()
                   .number('M', 9)
                   .text('D', "one")
                   .number('P', 1)
                   .text('D', "two")
                   .number('P', 2)
                   .text('T', "title")
                   .number('P', 3)
                   .tag_('$'),
               {"title", "two", 0, 9, 3}}),
    [](const ::testing::TestParamInfo<BarRun>& info) { return info.param.name; });

TEST_F(InstallProgressPageTest, AMillionCountsKeepAtMostOneProgressUpdateWaiting) {
    constexpr int COUNTS = 1000000;
    Records records;
    records.number('M', COUNTS);
    for (int units = 1; units <= COUNTS; ++units)
        records.number('P', units);
    useScriptedHelper(records.tag_('$'));
    startInstall();
    awaitResultHoldingBackTheUpdates();

    // All the worker posted waited at once: the total and one count, which shows the newest.
    EXPECT_LE(updates.size(), 2u);
    EXPECT_EQ(shownBy(*page), (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, COUNTS, COUNTS}));
    EXPECT_EQ(result, Result::Success);
}

// A helper that records its process id and the pipes it was given, writes `records` and then, when
// `keepsWriting`, goes on writing records until a write fails.
std::string recordingHelper(const std::string& records, bool keepsWriting) {
    return "echo $$ > helper.pid\n"
           "readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 > helper.pipes\n"
           "cat '" +
           records + "'\n" + (keepsWriting ? RECORDS_FOREVER : "");
}

struct EndingRun {
    std::string name;
    Records records;
    bool keepsWriting;
    bool succeeds;

    friend void PrintTo(const EndingRun& run, std::ostream* out) { *out << run.name; }
};

class HelperEndTest : public InstallProgressPageTest, public ::testing::WithParamInterface<EndingRun> {};

// However the reading ends, the helper loses its reader, stops at its next record and is reaped,
// and no pipe to it is left open here.
TEST_P(HelperEndTest, TheHelperEndsIsReapedAndLeavesNoPipeOpen) {
    const EndingRun& run = GetParam();
    useHelperScript("helper.sh",
                    recordingHelper(dir.write("records.bin", run.records.bytes()), run.keepsWriting));
    install();
    EXPECT_EQ(result, run.succeeds ? Result::Success : Result::Failure);

    ASSERT_TRUE(helperEnded(page));
    const pid_t helper = pidIn(dir / "helper.pid");
    ASSERT_GT(helper, 0);
    EXPECT_EQ(processState(helper), std::nullopt) << "state " << processState(helper).value_or('?');
    const std::vector<std::string> pipes = fileLines(dir / "helper.pipes");
    ASSERT_EQ(pipes.size(), 3u);
    const std::set<std::string> open = openDescriptors();
    for (const std::string& pipe : pipes)
        EXPECT_EQ(open.count(pipe), 0u) << pipe;
}

INSTANTIATE_TEST_SUITE_P(
    InstallProgressPage, HelperEndTest,
    ::testing::Values(EndingRun{"InvalidByte", Records().number('M', 5).raw("\x41"), true, false},
                      EndingRun{"MalformedText", Records().tag_('D').count(1).raw("\xFF"), true, false},
                      EndingRun{"FailureRecordThenTheEnd", Records().tag_('F').tag_('$'), true, false},
                      EndingRun{"TheEnd", Records().number('M', 1).number('P', 1).tag_('$'), true, true},
                      EndingRun{"OutputEndsWithoutTheEnd", Records().number('M', 1), false, false}),
    [](const ::testing::TestParamInfo<EndingRun>& info) { return info.param.name; });

// The first helper writes a byte that is no record and keeps writing; once its pipe has broken it
// lingers until the test lets it go, which the test does only once the second installation is
// under way. The second helper notes whether the first is still there.
TEST_F(InstallProgressPageTest, InstallingAgainStartsTheNextHelperOnlyOnceTheFirstHasEnded) {
    useHelperScript("first.sh", "echo $$ > first.pid\n"
                                "trap '' PIPE\n"
                                "printf 'A'\n" +
                                    RECORDS_FOREVER.substr(0, RECORDS_FOREVER.size() - 1) +
                                    " 2>/dev/null\n"
                                    "while [ ! -e release ]; do sleep 0.01; done\n"
                                    "echo first-ended >> helpers.log\n");
    install();
    ASSERT_EQ(result, Result::Failure);
    InstallProgressPage* first = page;

    useHelperScript("second.sh", "if [ -e /proc/$(cat first.pid) ]; then state=alive; else state=gone; fi\n"
                                 "echo second-started-first-$state >> helpers.log\n"
                                 "printf '$'\n");
    startInstall({}, true);
    ASSERT_NE(page, first);
    dir.write("release", "");
    awaitResult();

    EXPECT_EQ(result, Result::Success);
    EXPECT_EQ(fileLines(dir / "helpers.log"),
              (std::vector<std::string>{"first-ended", "second-started-first-gone"}));
    EXPECT_TRUE(helperEnded(first));
}

// The first helper outlives its closed pipes. The next installation waits for it with the page
// still preparing, then gives up without starting its own helper.
TEST_F(InstallProgressPageTest, AHelperThatOutlivesItsPipesHoldsUpTheNextInstallationTenSecondsAtMost) {
    useHelperScript("first.sh", "echo $$ > first.pid\n"
                                "trap '' PIPE\n"
                                "printf 'A'\n"
                                "exec sleep 600\n");
    install();
    ASSERT_EQ(result, Result::Failure);
    InstallProgressPage* first = page;
    const pid_t lingering = pidIn(dir / "first.pid");
    ASSERT_GT(lingering, 0);

    useHelperScript("second.sh", "touch second-started\nprintf '$'\n");
    const auto start = std::chrono::steady_clock::now();
    install({}, true);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result, Result::Failure);
    EXPECT_TRUE(resultLeadsBackToDestination);
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back().shown, (Shown{PREPARING_TITLE, PREPARING_STATUS, 0, 0, UNSET}));
    EXPECT_FALSE(std::filesystem::exists(dir / "second-started"));
    EXPECT_GE(waited, std::chrono::seconds(10));
    EXPECT_EQ(processState(lingering).value_or('?'), 'S');

    // Killed, it is reaped like any other.
    ASSERT_EQ(::kill(lingering, SIGKILL), 0);
    EXPECT_TRUE(helperEnded(first));
    EXPECT_EQ(processState(lingering), std::nullopt);
    EXPECT_EQ(finish(), std::vector<std::string>{
                            "The helper of the previous installation is still running after 10 seconds"});
}

} // namespace
