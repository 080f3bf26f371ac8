#include "install/engine/CorruptStreamError.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/TaskListReader.h"
#include "install/engine/TaskListWriter.h"
#include "install/engine/TaskWireForm.h"
#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryInputStream.h"
#include "install/utils/MemoryOutputStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace install::engine;
using install::utils::EndOfStreamError;
using install::utils::IoError;
using install::utils::MemoryInputStream;
using install::utils::MemoryOutputStream;
using testing::HasSubstr;

namespace {

// A task kind of the tests: it keeps whatever fields it travels with.
class SampleTask : public InstallTask {
public:
    explicit SampleTask(std::vector<WireField> fields) : fields(std::move(fields)) {}
    void execute(install::fileops::FileOperationRunner&) override {}
    bool mustEscalate() override { return false; }
    bool verify() override { return true; }
    std::int64_t getSize() override { return 0; }

    std::vector<WireField> fields;
};

// Same shape, but no form is registered for it.
class UnregisteredTask : public SampleTask {
    using SampleTask::SampleTask;
};

TaskWireForm sampleForm(std::string tag, std::vector<std::pair<std::string, WireForm>> fields) {
    return TaskWireForm{std::type_index(typeid(SampleTask)), std::move(tag), std::move(fields),
                        [](const InstallTask& task) { return dynamic_cast<const SampleTask&>(task).fields; },
                        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
                            return std::make_shared<SampleTask>(std::move(fields));
                        }};
}

// "Sample" has a field of every form; "Folder" and "Owner" have the shapes of the folder and owner
// tasks. Only one form can be found by type, so the writer tests use "Sample".
const TaskWireRegistry& sampleRegistry() {
    static const TaskWireRegistry registry = [] {
        TaskWireRegistry r;
        r.add(sampleForm("Sample", {{"flag", WireForm::Boolean},
                                    {"small", WireForm::Int8},
                                    {"letter", WireForm::Char},
                                    {"shortNumber", WireForm::Int16},
                                    {"count", WireForm::Int32},
                                    {"size", WireForm::Int64},
                                    {"name", WireForm::Text},
                                    {"note", WireForm::OptionalText},
                                    {"target", WireForm::File},
                                    {"paths", WireForm::FileList},
                                    {"state", WireForm::Nothing}}));
        r.add(sampleForm("Folder", {{"directory", WireForm::File}, {"withParents", WireForm::Boolean}}));
        r.add(sampleForm("Owner",
                         {{"target", WireForm::File}, {"owner", WireForm::Text}, {"mode", WireForm::Text}}));
        return r;
    }();
    return registry;
}

std::string show(const WireField& field) {
    std::string text = std::to_string(static_cast<int>(field.form)) + ":" + std::to_string(field.number);
    text += field.text ? "\"" + *field.text + "\"" : "-";
    for (const auto& file : field.files)
        text += " [" + file + "]";
    return text;
}

std::vector<std::string> show(const std::vector<WireField>& fields) {
    std::vector<std::string> shown;
    for (const auto& field : fields)
        shown.push_back(show(field));
    return shown;
}

std::vector<WireField> fieldsOf(const std::shared_ptr<InstallTask>& task) {
    auto sample = std::dynamic_pointer_cast<SampleTask>(task);
    if (!sample) {
        ADD_FAILURE() << "not a sample task";
        return {};
    }
    return sample->fields;
}

TaskList readSample(const std::string& text) {
    MemoryInputStream in(text);
    return TaskListReader(sampleRegistry()).read(in);
}

std::vector<WireField> everyForm() {
    return {WireField::boolean(true),
            {WireForm::Int8, -5, std::nullopt, {}},
            {WireForm::Char, 120, std::nullopt, {}},
            {WireForm::Int16, -300, std::nullopt, {}},
            {WireForm::Int32, 70000, std::nullopt, {}},
            WireField::int64(-9000000000),
            WireField::textValue("\xC3\xA9"),
            WireField::optionalText(std::nullopt),
            WireField::file("/t"),
            WireField::fileList({"/p", "/q"}),
            WireField::nothing()};
}

const std::string everyFormText =
    "a(0 List 1 l(1 Sample a(2 List 0) z1 b-5 c120 s-300 i70000 j-9000000000 "
    "a(3 String 1 c233) n l(4 File a(5 String 2 c47 c116)) "
    "a(6 List 2 l(7 File a(8 String 2 c47 c112)) l(9 File a(10 String 2 c47 c113))) n))";

const std::string workedValue =
    "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String 4 c47 c65 c47 c66)) z0))";

// ---- writing

TEST(TaskListWriter, WritesTheFolderTaskCharacterForCharacter) {
    TaskList tasks{std::make_shared<CreateDirectoryTask>("/A/B", false)};
    MemoryOutputStream out;
    TaskListWriter().write(tasks, out);
    EXPECT_EQ(out.bytes(), workedValue);
    EXPECT_EQ(out.writeCount(), 1u);
    EXPECT_EQ(out.flushCount(), 1u);
    EXPECT_FALSE(out.isClosed());
}

TEST(TaskListWriter, WritesEveryFormWithItsLetterAndIdsInOrderOfAppearance) {
    TaskList tasks{std::make_shared<SampleTask>(everyForm())};
    EXPECT_EQ(TaskListWriter(sampleRegistry()).text(tasks), everyFormText);
}

TEST(TaskListWriter, TextsTravelAsUtf16CodeUnits) {
    auto fields = everyForm();
    fields[6] = WireField::textValue(std::string("\xF0\x9F\x98\x80\0\xE2\x82\xAC", 8));
    fields[7] = WireField::optionalText("");
    EXPECT_THAT(TaskListWriter(sampleRegistry()).text({std::make_shared<SampleTask>(fields)}),
                HasSubstr("a(3 String 4 c55357 c56832 c0 c8364) a(4 String 0) l(5 File"));
}

TEST(TaskListWriter, ATaskSeenBeforeIsABackReferenceAndAMissingOneIsNone) {
    auto task = std::make_shared<SampleTask>(everyForm());
    std::string text = TaskListWriter(sampleRegistry()).text({task, nullptr, task});
    EXPECT_EQ(text.substr(0, 21), "a(0 List 3 l(1 Sample");
    EXPECT_THAT(text, testing::EndsWith(" n) n r1)"));
}

TEST(TaskListWriter, AnEmptyListIsOneArray) {
    EXPECT_EQ(TaskListWriter(sampleRegistry()).text({}), "a(0 List 0)");
}

TEST(TaskListWriter, ATypeWithoutAFormIsAnErrorNamingItAndNothingIsWritten) {
    TaskList tasks{std::make_shared<SampleTask>(everyForm()),
                   std::make_shared<UnregisteredTask>(everyForm())};
    MemoryOutputStream out;
    try {
        TaskListWriter(sampleRegistry()).write(tasks, out);
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("UnregisteredTask"));
    }
    EXPECT_EQ(out.writeCount(), 0u);
}

struct SilentListener : StatusListener {
    void statusChanged(const std::string&, const std::string&) override {}
};

TEST(TaskListWriter, AListenerCannotTravel) {
    auto task = std::make_shared<SampleTask>(everyForm());
    SilentListener listener;
    task->addStatusListener(&listener);
    try {
        TaskListWriter(sampleRegistry()).text({task});
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("SilentListener"));
    }
}

TEST(TaskListWriter, AHelperThatHasGoneIsNotReported) {
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    install::utils::FdOutputStream out(fds[1]);
    EXPECT_NO_THROW(TaskListWriter().write({std::make_shared<CreateDirectoryTask>("/A/B", false)}, out));
}

// ---- reading

class WorkedValueLayouts : public testing::TestWithParam<std::string> {};

TEST_P(WorkedValueLayouts, ReadAsOneFolderTask) {
    MemoryInputStream in(GetParam());
    TaskList tasks = TaskListReader().read(in);
    ASSERT_EQ(tasks.size(), 1u);
    auto folder = std::dynamic_pointer_cast<CreateDirectoryTask>(tasks[0]);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->directory(), "/A/B");
    EXPECT_FALSE(folder->withParents());
    EXPECT_TRUE(folder->listeners().empty());
}

INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, WorkedValueLayouts,
    testing::Values(
        workedValue,
        "a(0 List 1\nl(1 CreateDirectoryTask\na(2 List 0)\nl(3 File\na(4 String 4 c47 c65 c47 "
        "c66)\n)\nz0\n))",
        "  a(0   List  1   l(1  CreateDirectoryTask a(2 List   0) l(3 File a(4 String 4 c47  c65 c47 "
        "c66) )  z0 ) )",
        "a (0 List 1 l (1 CreateDirectoryTask a (2 List 0) l (3 File a (4 String 4 c47 c65 c47 c66)) z0))",
        "\r\n\ta(\t0 List 1 l(1 CreateDirectoryTask a(2 List 0)\r\n l(3 File a(4 String 4 c47 c65 c47 "
        "c66))\tz0)\r\n)"));

TEST(TaskListReader, ReadsEveryFormBack) {
    TaskList tasks = readSample(everyFormText);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(show(fieldsOf(tasks[0])), show(everyForm()));
}

TEST(TaskListReader, NumbersAreCutToTheirFieldsWidth) {
    TaskList tasks = readSample("a(0 List 1 l(1 Sample a(2 List 0) z-7 b300 c65601 s70000 i1099511627781 "
                                "j-9223372036854775808 a(3 String 0) a(4 String 0) l(5 File a(6 String 0)) "
                                "a(7 List 0) n))");
    ASSERT_EQ(tasks.size(), 1u);
    auto fields = fieldsOf(tasks[0]);
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[0].number, 1);
    EXPECT_EQ(fields[1].number, 44);
    EXPECT_EQ(fields[2].number, 65);
    EXPECT_EQ(fields[3].number, 4464);
    EXPECT_EQ(fields[4].number, 5);
    EXPECT_EQ(fields[5].number, INT64_MIN);
    EXPECT_EQ(fields[6].text, "");
    EXPECT_EQ(fields[7].text, "");
    EXPECT_EQ(fields[8].text, "");
    EXPECT_TRUE(fields[9].files.empty());
}

TEST(TaskListReader, ABackReferenceGivesTheValueRegisteredUnderItsId) {
    // "r4" in place of both texts reads the text /A of the File's path.
    TaskList tasks = readSample("a(0 List 2 l(1 Owner a(2 List 0) l(3 File a(4 String 2 c47 c65)) r4 r4) "
                                "l(5 Folder r2 r3 z1))");
    ASSERT_EQ(tasks.size(), 2u);
    auto owner = fieldsOf(tasks[0]);
    ASSERT_EQ(owner.size(), 3u);
    EXPECT_EQ(owner[0].text, "/A");
    EXPECT_EQ(owner[1].text, "/A");
    EXPECT_EQ(owner[2].text, "/A");
    // The empty listener list of the first task serves the second, and its File is shared.
    auto folder = fieldsOf(tasks[1]);
    ASSERT_EQ(folder.size(), 2u);
    EXPECT_EQ(folder[0].text, "/A");
    EXPECT_EQ(folder[1].number, 1);
}

TEST(TaskListReader, ABackReferenceToNothingIsNone) {
    TaskList tasks = readSample("a(0 List 1 l(1 Sample a(2 List 0) z0 b0 c0 s0 i0 j0 a(3 String 0) r99 "
                                "l(4 File a(5 String 0)) a(6 List 1 r4) r-12345678901))");
    ASSERT_EQ(tasks.size(), 1u);
    auto fields = fieldsOf(tasks[0]);
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[7].text, std::nullopt);
    EXPECT_EQ(fields[9].files, std::vector<std::string>{""});
}

TEST(TaskListReader, ATaskListedTwiceIsOneTask) {
    TaskList tasks = readSample("a(0 List 3 l(1 Folder a(2 List 0) l(3 File a(4 String 1 c47)) z0) r1 r1)");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0], tasks[1]);
    EXPECT_EQ(tasks[0], tasks[2]);
}

TEST(TaskListReader, AFileListMayBeReferredToAgain) {
    TaskList tasks = readSample(
        "a(0 List 2 l(1 Sample a(2 List 0) z0 b0 c0 s0 i0 j0 a(3 String 0) n l(4 File a(5 String 1 c47)) "
        "a(6 List 2 r4 l(7 File a(8 String 1 c65))) n) l(9 Sample r2 z0 b0 c0 s0 i0 j0 r8 r5 r7 r6 n))");
    ASSERT_EQ(tasks.size(), 2u);
    auto second = fieldsOf(tasks[1]);
    ASSERT_EQ(second.size(), 11u);
    EXPECT_EQ(second[6].text, "A");
    EXPECT_EQ(second[7].text, "/");
    EXPECT_EQ(second[8].text, "A");
    EXPECT_EQ(second[9].files, (std::vector<std::string>{"/", "A"}));
}

enum class Fault { EndOfStream, Corrupt };

struct BadCase {
    const char* name;
    std::string text;
    Fault fault;
};

class BadTaskLists : public testing::TestWithParam<BadCase> {};

TEST_P(BadTaskLists, AreRefusedWithTheRightError) {
    const auto& param = GetParam();
    for (size_t chunk : {SIZE_MAX, size_t{1}}) {
        MemoryInputStream in(param.text, chunk);
        TaskListReader reader(sampleRegistry());
        if (param.fault == Fault::EndOfStream)
            EXPECT_THROW(reader.read(in), EndOfStreamError) << param.text;
        else
            EXPECT_THROW(reader.read(in), CorruptStreamError) << param.text;
    }
}

const std::string folderHead = "a(0 List 1 l(1 Folder a(2 List 0) ";
const std::string sampleHead = "a(0 List 1 l(1 Sample a(2 List 0) z0 b0 c0 s0 i0 j0 ";
const std::string aFile = "l(4 File a(5 String 1 c47))";

INSTANTIATE_TEST_SUITE_P(
    CutShort, BadTaskLists,
    testing::Values(BadCase{"Empty", "", Fault::EndOfStream},
                    BadCase{"OnlyBlanks", " \n\t\r ", Fault::EndOfStream},
                    BadCase{"FormLetterOnly", "a", Fault::EndOfStream},
                    BadCase{"AfterParenthesis", "a(", Fault::EndOfStream},
                    BadCase{"AfterId", "a(0", Fault::EndOfStream},
                    BadCase{"AfterTag", "a(0 List", Fault::EndOfStream},
                    BadCase{"AfterCount", "a(0 List 1", Fault::EndOfStream},
                    BadCase{"AfterCountAndBlank", "a(0 List 1 ", Fault::EndOfStream},
                    BadCase{"HugeCountNoElements", "a(0 List 9223372036854775807 ", Fault::EndOfStream},
                    BadCase{"InText", folderHead + "l(3 File a(4 String 4 c47 c65", Fault::EndOfStream},
                    BadCase{"InNumber", folderHead + "l(3 File a(4 String 1 c47)) z", Fault::EndOfStream},
                    BadCase{"LastParenthesis", folderHead + aFile + " z0)", Fault::EndOfStream}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Malformed, BadTaskLists,
    testing::Values(BadCase{"UnknownFirstCharacter", "x", Fault::Corrupt},
                    BadCase{"PrimitiveAtTop", "z1", Fault::Corrupt},
                    BadCase{"ReferenceAtTop", "r0", Fault::Corrupt},
                    BadCase{"NoneAtTop", "n", Fault::Corrupt},
                    BadCase{"FileAtTop", "l(0 File a(1 String 0))", Fault::Corrupt},
                    BadCase{"StringAtTop", "a(0 String 0)", Fault::Corrupt},
                    BadCase{"TaskAtTop", "l(0 Folder a(1 List 0) l(2 File a(3 String 0)) z0)",
                            Fault::Corrupt},
                    BadCase{"NoneElement", "a(0 List 1 n)", Fault::Corrupt},
                    BadCase{"FileElement", "a(0 List 1 l(1 File a(2 String 0)))", Fault::Corrupt},
                    BadCase{"ListContainsItself", "a(0 List 1 r0)", Fault::Corrupt},
                    BadCase{"UnknownReferenceElement", "a(0 List 1 r5)", Fault::Corrupt},
                    BadCase{"UnknownTypeTag", "a(0 List 1 l(1 Bogus))", Fault::Corrupt},
                    BadCase{"UnknownArrayTag", "a(0 Lists 0)", Fault::Corrupt},
                    BadCase{"UnknownLetter", "a(0 List 1 q1)", Fault::Corrupt},
                    BadCase{"NoOpeningParenthesis", "a[0 List 0)", Fault::Corrupt},
                    BadCase{"NoClosingParenthesis", "a(0 List 0 x", Fault::Corrupt},
                    BadCase{"TooManyElements", "a(0 List 0 n)", Fault::Corrupt},
                    BadCase{"IdNotDecimal", "a(x List 0)", Fault::Corrupt},
                    BadCase{"IdWithPlus", "a(+1 List 0)", Fault::Corrupt},
                    BadCase{"IdOverflows", "a(99999999999999999999 List 0)", Fault::Corrupt},
                    BadCase{"LoneMinus", "a(- List 0)", Fault::Corrupt},
                    BadCase{"EmptyCount", "a(0 List )", Fault::Corrupt},
                    BadCase{"NegativeCount", "a(0 List -1)", Fault::Corrupt},
                    BadCase{"HexCount", "a(0 List 0x1)", Fault::Corrupt},
                    BadCase{"TokenTooLong", "a(0 " + std::string(100, 'L') + " 0)", Fault::Corrupt},
                    BadCase{"NestedLists",
                            [] {
                                std::string text;
                                for (int i = 0; i < 100000; ++i)
                                    text += "a(" + std::to_string(i) + " List 1 ";
                                return text;
                            }(),
                            Fault::Corrupt}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Mistyped, BadTaskLists,
    testing::Values(
        BadCase{"ListenersNotEmpty", "a(0 List 1 l(1 Folder a(2 List 1 n) " + aFile + " z0))",
                Fault::Corrupt},
        BadCase{"ListenersNone", "a(0 List 1 l(1 Folder n " + aFile + " z0))", Fault::Corrupt},
        BadCase{"ListenersAString", "a(0 List 1 l(1 Folder a(2 String 0) " + aFile + " z0))", Fault::Corrupt},
        BadCase{"StringForFile", folderHead + "a(3 String 1 c47) z0))", Fault::Corrupt},
        BadCase{"NoneForFile", folderHead + "n z0))", Fault::Corrupt},
        BadCase{"UnknownReferenceForFile", folderHead + "r77 z0))", Fault::Corrupt},
        BadCase{"TaskForFile", folderHead + "l(3 Folder a(4 List 0) " + aFile + " z0) z0))", Fault::Corrupt},
        BadCase{"IntegerForBoolean", folderHead + aFile + " i0))", Fault::Corrupt},
        BadCase{"FloatForBoolean", folderHead + aFile + " f1.5))", Fault::Corrupt},
        BadCase{"DoubleForBoolean", folderHead + aFile + " d1))", Fault::Corrupt},
        BadCase{"NoneForBoolean", folderHead + aFile + " n))", Fault::Corrupt},
        BadCase{"BooleanNotDecimal", folderHead + aFile + " ztrue))", Fault::Corrupt},
        BadCase{"FieldMissing", folderHead + aFile + ")", Fault::Corrupt},
        BadCase{"FieldTooMany", folderHead + aFile + " z0 z0))", Fault::Corrupt},
        BadCase{"NoneForPath", folderHead + "l(3 File n) z0))", Fault::Corrupt},
        BadCase{"FileForPath", folderHead + "l(3 File l(4 File a(5 String 0))) z0))", Fault::Corrupt},
        BadCase{"FileIsItsOwnPath", folderHead + "l(3 File r3) z0))", Fault::Corrupt},
        BadCase{"IntegerInString", folderHead + "l(3 File a(4 String 1 i47)) z0))", Fault::Corrupt},
        BadCase{"ReferenceInString", folderHead + "l(3 File a(4 String 1 r4)) z0))", Fault::Corrupt},
        BadCase{"StringReferenceForFile",
                "a(0 List 2 l(1 Folder a(2 List 0) l(3 File a(4 String 1 c47)) z0) l(5 Folder a(6 List 0) r4 "
                "z0))",
                Fault::Corrupt},
        BadCase{"FileReferenceForText", "a(0 List 1 l(1 Owner a(2 List 0) l(3 File a(4 String 0)) r3 r4))",
                Fault::Corrupt},
        BadCase{"UnknownReferenceForText", "a(0 List 1 l(1 Owner a(2 List 0) l(3 File a(4 String 0)) r9 r4))",
                Fault::Corrupt},
        BadCase{"FileForOptionalText",
                sampleHead + "a(3 String 0) " + aFile + " " + aFile + " a(6 List 0) n))", Fault::Corrupt},
        BadCase{"ValueForNothing", sampleHead + "a(3 String 0) n " + aFile + " a(6 List 0) z0))",
                Fault::Corrupt},
        BadCase{"StringForNothing", sampleHead + "a(3 String 0) n " + aFile + " a(6 List 0) a(7 String 0)))",
                Fault::Corrupt},
        BadCase{"NoneInFileList", sampleHead + "a(3 String 0) n " + aFile + " a(6 List 1 n) n))",
                Fault::Corrupt},
        BadCase{"StringInFileList", sampleHead + "a(3 String 0) n " + aFile + " a(6 List 1 r3) n))",
                Fault::Corrupt},
        BadCase{"TaskListAsFileList", sampleHead + "a(3 String 0) n " + aFile + " r0 n))", Fault::Corrupt},
        BadCase{"FileListHoldsItself", sampleHead + "a(3 String 0) n " + aFile + " a(6 List 1 r6) n))",
                Fault::Corrupt},
        BadCase{"NonEmptyListAsListeners",
                "a(0 List 2 l(1 Sample a(2 List 0) z0 b0 c0 s0 i0 j0 a(3 String 0) n " + aFile +
                    " a(6 List 1 r4) n) l(7 Folder r6 r4 z0))",
                Fault::Corrupt},
        BadCase{"StringForFileList", sampleHead + "a(3 String 0) n " + aFile + " a(6 String 0) n))",
                Fault::Corrupt}),
    [](const auto& info) { return std::string(info.param.name); });

// What a refusal says when a value stands where it does not fit: the place, then what came. The
// helper writes it as the reason it read no task list, so each place must be named as itself.
TEST(TaskListReader, AMisplacedValueIsRefusedNamingThePlaceAndWhatCame) {
    const std::string sampleStart = "a(0 List 1 l(1 Sample a(2 List 0) ";
    const std::string beforeFiles = sampleHead + "a(3 String 0) n ";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"a(0 String 0)", "Expected a list of tasks but found a String"},
        {"a(0 List 1 n)", "Expected a task but found none"},
        {"a(0 List 1 l(1 Sample n", "Expected an empty listener list but found none"},
        {sampleStart + "i0", "Expected a boolean (z) but found a primitive of letter i"},
        {sampleStart + "z0 c0", "Expected an 8-bit integer (b) but found a primitive of letter c"},
        {sampleStart + "z0 b0 s0", "Expected a character (c) but found a primitive of letter s"},
        {sampleStart + "z0 b0 c0 i0", "Expected a 16-bit integer (s) but found a primitive of letter i"},
        {sampleStart + "z0 b0 c0 s0 j0", "Expected a 32-bit integer (i) but found a primitive of letter j"},
        {sampleStart + "z0 b0 c0 s0 i0 z0",
         "Expected a 64-bit integer (j) but found a primitive of letter z"},
        {sampleHead + "n", "Expected a String but found none"},
        {sampleHead + "a(3 String 0) " + aFile, "Expected a String or none but found a File"},
        {beforeFiles + "n", "Expected a File but found none"},
        {beforeFiles + aFile + " a(6 String 0)", "Expected a List of File but found a String"},
        {beforeFiles + aFile + " a(6 List 0) z0", "Expected none but found a primitive of letter z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            readSample(c.text);
            ADD_FAILURE() << "read without an error";
        } catch (const CorruptStreamError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Texts are copied into every task that refers to them, so one long text referred to over and over
// would make far more than the stream holds.
TEST(TaskListReader, RepeatedReferencesToALongTextAreCapped) {
    std::string text = "a(0 List 1000 l(1 Owner a(2 List 0) l(3 File a(4 String 40000";
    for (int i = 0; i < 40000; ++i)
        text += " c65";
    text += ")) r4 r4)";
    for (int i = 1; i < 1000; ++i)
        text += " l(" + std::to_string(10 + i) + " Owner r2 r3 r4 r4)";
    text += ")";
    MemoryInputStream in(text);
    EXPECT_THROW(TaskListReader(sampleRegistry()).read(in), CorruptStreamError);
}

TEST(TaskListReader, ReadsOneValueAndNotWhatFollows) {
    MemoryInputStream in(workedValue + "a(0 List 0)", 1);
    TaskList tasks = TaskListReader().read(in);
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_EQ(in.remaining(), std::string("a(0 List 0)").size());
}

TEST(TaskListReader, ReturnsAtTheClosingParenthesisWhileThePipeStaysOpen) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], workedValue.data(), workedValue.size()),
              static_cast<ssize_t>(workedValue.size()));
    install::utils::FdInputStream in(fds[0]);
    auto reading = std::async(std::launch::async, [&] { return TaskListReader().read(in); });
    bool returned = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(fds[1]); // a reader that waits for more then sees the end, so a failure cannot hang
    ASSERT_TRUE(returned) << "the reader waited for input beyond the value";
    EXPECT_EQ(reading.get().size(), 1u);
}

// ---- the real task kinds

// Made from the kind's own field list, so that every kind the program registers is covered.
std::vector<WireField> sampleFieldsFor(const TaskWireForm& form) {
    std::vector<WireField> fields;
    for (const auto& [name, wire] : form.fields) {
        switch (wire) {
        case WireForm::Boolean:
            fields.push_back(WireField::boolean(true));
            break;
        case WireForm::Text:
        case WireForm::OptionalText:
            fields.push_back({wire, 0, name + " \xC3\xA9", {}});
            break;
        case WireForm::File:
            fields.push_back(WireField::file("/opt/Vorn II/" + name));
            break;
        case WireForm::FileList:
            fields.push_back(WireField::fileList({"/cd/" + name + "/1", "/cd/" + name + "/\xE2\x82\xAC"}));
            break;
        case WireForm::Nothing:
            fields.push_back(WireField::nothing());
            break;
        default:
            fields.push_back({wire, 123, std::nullopt, {}});
            break;
        }
    }
    return fields;
}

TEST(TaskListStream, EveryRegisteredKindMakesTheRoundTrip) {
    const auto& registry = TaskWireRegistry::instance();
    ASSERT_FALSE(registry.forms().empty());
    TaskList tasks;
    for (const auto& form : registry.forms())
        tasks.push_back(form.decode(sampleFieldsFor(form)));
    tasks.push_back(tasks.front()); // and one of them twice

    MemoryOutputStream out;
    TaskListWriter().write(tasks, out);
    MemoryInputStream in(out.bytes());
    TaskList read = TaskListReader().read(in);

    ASSERT_EQ(read.size(), tasks.size());
    EXPECT_EQ(read.front(), read.back());
    for (size_t i = 0; i + 1 < read.size(); ++i) {
        const auto& form = registry.forms()[i];
        ASSERT_TRUE(read[i]);
        EXPECT_EQ(std::type_index(typeid(*read[i])), form.type) << form.tag;
        EXPECT_EQ(show(form.encode(*read[i])), show(form.encode(*tasks[i]))) << form.tag;
    }
    EXPECT_EQ(TaskListWriter().text(read), out.bytes());
}

} // namespace
