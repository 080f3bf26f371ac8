/*
 * Turns one installation choice into an ordered task list and answers the space and rights
 * questions from that same list. getSizeText and mustEscalate both go through getTasks, so
 * whichever question comes first builds the list and may throw for a missing CD or an unreadable
 * payload. buildTasks fixes the order: folder, tag files from CD, removal of old files, unpacking,
 * then owner and mode. Building runs no task; the helper does that later, in list order.
 */
#include "install/engine/InstallPlan.h"

#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/GameCdLocator.h"
#include "install/engine/NoGameCdError.h"
#include "install/engine/ProcessorArchitecture.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/PathUtils.h"
#include "install/utils/ResourceSlots.h"
#include "install/utils/ResourceValues.h"

#include <memory>
#include <utility>

namespace install::engine {

namespace {

constexpr std::int64_t MEGABYTE = 1048576;

} // namespace

// The declared size must match the number of names. With fewer names the rest would be empty
// strings, and filesUnder would turn each into the install folder's own path in a delete task.
const std::array<std::string, 77> InstallPlan::LEGACY_FILES = {
    "metaservers",
    "plugins/Patch 1.7 Templates",
    "plugins/Patch WyrmholdNet",
    "plugins/PlayVorn DNS Plugin",
    "plugins/PlayVorn Plugin v1.1",
    "plugins/PlayVorn Plugin v1.2",
    "plugins/PlayVorn Plugin v1.2.1",
    "plugins/PlayVorn v1.2.1",
    "plugins/KTU_WWII Theme",
    "plugins/KTU_Classic",
    "plugins/KTU_PlayVornBlue",
    "plugins/KTU_PlayVornGreen",
    "plugins/KTU_PlayVornRed",
    "plugins/KTU_RockOn",
    "plugins/ostrel net DNS",
    "plugins/ostrel net Patch",
    "plugins/Corvanet DNS",
    "preferences/corvanenet",
    "preferences/PlayVorn",
    "preferences/Read Me 1.3.1",
    "preferences/Corvane Web Site (Explorer)",
    "preferences/Corvane Web Site (Netscape)",
    "Vorn 2 EEL",
    "SMACKW32.DLL",
    "Vorn II 1.5 - Public Beta #1",
    "Vorn II 1.5 - Public Beta #2",
    "Vorn II 1.5fc1",
    "Vorn II 1.5.1 Beta",
    "Vorn II 1.6",
    "Vorn II 1.6(Universal).app",
    "Vorn II 1.7 Public Beta (Universal).app",
    "Vorn II 1.7 Public Beta (PowerPC)",
    "Vorn II 1.7 Public Beta 2 (Universal).app",
    "Vorn II 1.7 Public Beta 2 (PowerPC)",
    "Vorn II 1.7 (Universal).app",
    "Vorn II 1.7 (PowerPC)",
    "Vorn II 1.7.1 Public Beta (Universal).app",
    "Vorn II 1.7.1 Public Beta (PowerPC)",
    "Vorn II 1.7.1 Public Beta 2 (Universal).app",
    "Vorn II 1.7.1 Public Beta 2 (PowerPC)",
    "Vorn II 1.7.2 Public Beta (Universal).app",
    "Vorn II 1.7.2 Public Beta (PowerPC)",
    "Vorn II 1.7.2 Public Beta 2 (Universal).app",
    "Vorn II 1.7.2 Public Beta 2 (PowerPC)",
    "Vorn II 1.8 Public Beta (Universal).app",
    "Vorn II 1.8 Public Beta (PowerPC)",
    "Vorn II 1.8 Public Beta 2 (Universal).app",
    "Vorn II 1.8 Public Beta 2 (PowerPC)",
    "Vorn II (Universal).app",
    "Vorn II (PowerPC)",
    "Vorn II.app",
    "readme_1.5.pdf",
    "1.5.1 Read Me.pdf",
    "Readme_1.6.0.pdf",
    "1.6 Read Me.pdf",
    "Readme_1.7.0.pdf",
    "1.7 Read Me.pdf",
    "Read Me.pdf",
    "1.7.1 Read Me.pdf",
    "1.7.2 Read Me.pdf",
    "Changes PB1 to PB2.txt",
    "How To Install.txt",
    "OpenPlayLib",
    "OpenPlay Modules",
    "Vorn2",
    "Vorn2_180_beta",
    "Vorn2_180_beta2",
    "grell",
    "icon.bmp",
    "mordance",
    "mordance.png",
    "vorn2_glide",
    "vorn2_x11",
    "vorn2.xpm",
    "README.tools",
    "splash.bmp",
    "uninstall",
};

const std::array<std::string, 15> InstallPlan::LEGACY_TOOL_FILES = {
    "Mordance.app",   "Mordance",       "Mordance 1.5", "Mordance 1.5.2", "Mordance 1.7",
    "Mordance 1.7.1", "Mordance 1.7.2", "Grell.app",    "Grell",          "Grell 1.5",
    "Grell 1.5.2",    "Grell 1.7",      "Grell 1.7.1",  "Grell 1.7.2",    "Grell & Mordance Docs",
};

// FromCd sets both flags, ToolsOnly sets neither, and any other type installs the game without a
// CD. The tools option is independent of the type: ToolsOnly without it leaves only the folder and
// the owner-and-mode tasks.
InstallPlan::InstallPlan(InstallType type, std::string installPath, bool withTools)
    : installPath_(std::move(installPath)), fromCd_(type == InstallType::FromCd),
      installGame_(type != InstallType::ToolsOnly), withTools_(withTools) {}

const TaskList& InstallPlan::getTasks() {
    // The member is assigned only after buildTasks has returned, so an error leaves it empty and
    // the next question tries again. The returned reference lasts until `tasks` is emptied or
    // replaced.
    if (!tasks)
        tasks = buildTasks();
    return *tasks;
}

TaskList InstallPlan::buildTasks() const {
    // Read once, so that every task of the list carries the same owner.
    const std::string owner = utils::ResourceValues::getUserName();
    const std::string mode = MODE;
    const std::string tagsFolder = installPath_ + "/tags";
    TaskList list;

    // The install folder comes first because the later tasks put their files into it.
    list.push_back(std::make_shared<CreateDirectoryTask>(installPath_, false));
    if (fromCd_) {
        // Finding the CD can throw; the half-made list is local and simply goes away.
        std::vector<std::string> sources = cdTagFiles();
        list.push_back(std::make_shared<CreateDirectoryTask>(tagsFolder, false));
        list.push_back(std::make_shared<CopyFilesTask>(std::move(sources), tagsFolder));
    }
    // Removal stands before the unpacking, so a payload that brings a file under one of the old
    // names keeps it. A plan from CD skips this step although it installs the game too.
    if (!fromCd_ && installGame_)
        list.push_back(std::make_shared<DeleteFilesTask>(filesUnder(installPath_, LEGACY_FILES)));
    if (withTools_)
        list.push_back(std::make_shared<DeleteFilesTask>(filesUnder(installPath_, LEGACY_TOOL_FILES)));
    if (installGame_) {
        addUnpackTask(list, utils::ResourceSlots::REQUIRED_PAYLOAD, installPath_, owner, mode);
        if (ProcessorArchitecture::countsAsPowerPc())
            addUnpackTask(list, utils::ResourceSlots::PPC_APP_PAYLOAD, installPath_, owner, mode);
    }
    if (withTools_)
        addUnpackTask(list, utils::ResourceSlots::TOOLS_PAYLOAD, installPath_, owner, mode);
    // The "tags" folder of an existing installation is not made again, but it gets owner and mode.
    list.push_back(std::make_shared<SetOwnerAndModeTask>(installPath_, owner, mode));
    // These two closing tasks are in every list, so the helper finds the installing user even when
    // nothing is unpacked, and they also cover what the earlier tasks made.
    list.push_back(std::make_shared<SetOwnerAndModeTask>(tagsFolder, owner, mode));
    return list;
}

std::vector<std::string> InstallPlan::cdTagFiles() const {
    // The folder the user was shown may have been ejected since; another mounted game CD serves too.
    GameCdLocator locator(cdRoot);
    // With cdRoot "/media/cd" the text reads "No Vorn II CD found at /media/cd or among the
    // mounted volumes"; without one, "at ... or" drops out.
    if (!locator.isFound())
        throw NoGameCdError("No Vorn II CD found" + (cdRoot ? " at " + *cdRoot + " or" : std::string()) +
                            " among the mounted volumes");
    // The root is read only after isFound has said yes. It is made absolute because the helper, a
    // different process, opens these paths.
    return filesUnder(utils::PathUtils::absolute(*locator.cdRoot()) + "/tags", TAG_FILES);
}

std::string InstallPlan::getSizeText() {
    std::int64_t total = 0;
    for (const auto& task : getTasks())
        total += task->getSize();
    // The division drops the remainder and the one added covers it: 5000000 bytes give 4 and so "5
    // MB". An exact 1048576 bytes give "2 MB", and nothing to write still gives "1 MB".
    return std::to_string(total / MEGABYTE + 1) + " MB";
}

bool InstallPlan::mustEscalate() {
    // Each test may write a debug line; stopping at the first yes keeps the others quiet.
    for (const auto& task : getTasks())
        if (task->mustEscalate())
            return true;
    return false;
}

// Joins text only: whether a path exists is not looked at here, and no names give an empty list.
std::vector<std::string> InstallPlan::filesUnder(const std::string& base,
                                                 std::span<const std::string> names) {
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back(base + "/" + name);
    return paths;
}

void InstallPlan::addUnpackTask(TaskList& tasks, int slot, const std::string& folder,
                                const std::string& owner, const std::string& mode) {
    const std::string& payload = utils::ResourceValues::getPayload(slot).file();
    // The helper chooses the title it announces from the ending of this path, so renaming a
    // payload file can change the title shown.
    tasks.push_back(
        std::make_shared<UnpackPayloadTask>(utils::PathUtils::absolute(payload), folder, owner, mode));
}

} // namespace install::engine
