// The task-list streams of real plans: what the plan shares among its tasks travels once.

#include "HelperFixture.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/ProcessorArchitecture.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/TaskListReader.h"
#include "install/engine/TaskListWriter.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/MemoryInputStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using namespace install::engine;
using install::utils::InstallerResources;

// The stream's String array of `text` (ASCII) after its id, without its closing ")".
std::string stringBody(const std::string& text) {
    std::string body = " String " + std::to_string(text.size());
    for (char c : text)
        body += " c" + std::to_string(static_cast<unsigned char>(c));
    return body;
}

// The id of the one String array holding `text`; fails when there is not exactly one.
std::string onlyStringId(const std::string& stream, const std::string& text) {
    const std::regex array("a\\((\\d+)" + stringBody(text) + "\\)");
    auto first = std::sregex_iterator(stream.begin(), stream.end(), array);
    EXPECT_EQ(std::distance(first, std::sregex_iterator()), 1) << text << " in " << stream;
    return first == std::sregex_iterator() ? "" : (*first)[1].str();
}

using TaskListPlanStreamTest = testsupport::HelperFixture;

TEST_F(TaskListPlanStreamTest, OwnerAndModeTravelOnceAndAreReferredToAfter) {
    const std::string owner = InstallerResources::getUserName();
    testsupport::TempDir parent;
    const std::string p = parent / "Vorn II";
    int plans = 0;
    for (InstallType type : {InstallType::FromCd, InstallType::Upgrade, InstallType::ToolsOnly})
        for (bool tools : {false, true})
            for (const char* machine : {"x86_64", "ppc", "i386"}) {
                if (type == InstallType::ToolsOnly && !tools)
                    continue;
                SCOPED_TRACE(std::to_string(static_cast<int>(type)) + " " + std::to_string(tools) + " " +
                             machine);
                ProcessorArchitecture::setOverride(machine);
                InstallPlan plan(type, p, tools);
                plan.cdRoot = testsupport::DEMO_CD;
                const std::string stream = TaskListWriter().text(plan.getTasks());
                ++plans;

                // The first owner and mode are new arrays; every later one names them.
                const std::string ownerId = onlyStringId(stream, owner);
                const std::string modeId = onlyStringId(stream, InstallPlan::MODE);
                const std::string pair = "r" + ownerId + " r" + modeId;
                EXPECT_TRUE(stream.ends_with(" " + pair + "))")) << stream;
                size_t unpacks = 0;
                for (const auto& task : plan.getTasks())
                    unpacks += dynamic_cast<UnpackPayloadTask*>(task.get()) != nullptr;
                size_t references = 0;
                for (size_t at = stream.find(pair); at != std::string::npos; at = stream.find(pair, at + 1))
                    ++references;
                // Each task after the first holding them: the later unpacking tasks and both owner tasks.
                EXPECT_EQ(references, unpacks + 1) << stream;

                // And the helper's reader gives every task the texts back.
                install::utils::MemoryInputStream input(stream);
                for (const auto& task : TaskListReader().read(input)) {
                    if (auto* set = dynamic_cast<SetOwnerAndModeTask*>(task.get())) {
                        EXPECT_EQ(set->owner() + " " + set->mode(), owner + " 777");
                    }
                    if (auto* unpack = dynamic_cast<UnpackPayloadTask*>(task.get())) {
                        EXPECT_EQ(unpack->owner() + " " + unpack->mode(), owner + " 777");
                    }
                }
            }
    ProcessorArchitecture::setOverride("x86_64");
    EXPECT_EQ(plans, 15);
}

} // namespace
