#pragma once

#include "install/engine/InstallRecognition.h"
#include "install/engine/InstallState.h"
#include "install/engine/InstallTask.h"
#include "install/engine/InstallType.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace install::engine {

// Turns the user's choice (type, install folder, map-tools option and, from CD, the game CD) into the
// ordered task list the helper runs, and answers what the destination pages ask before it starts:
// the space needed and whether any task needs administrator rights. Lives on the interface thread;
// only copies of its tasks reach the helper.
//
// The list is built once, on the first question, and never rebuilt by itself: a creator that wants a
// fresh answer (another CD, another option) empties `tasks` or makes a new plan.
class InstallPlan {
public:
    // Paths, relative to the install folder, that earlier releases and their add-ons left behind;
    // an upgrade removes each that exists.
    static const std::array<std::string, 77> LEGACY_FILES;
    // Earlier versions of the map-making tools and their documentation, removed whenever the tools
    // are installed.
    static const std::array<std::string, 15> LEGACY_TOOL_FILES;
    // Given to the install folder, its "tags" folder and everything unpacked.
    static constexpr const char* MODE = "777";

    // The recognition tests travel with the plan, so that its users need one name only.
    inline static const std::array<std::string, 5>& TAG_FILES = InstallRecognition::TAG_FILES;
    static bool hasAllTagFiles(const std::string& folder) {
        return InstallRecognition::hasAllTagFiles(folder);
    }
    static InstallState classifyInstall(const std::string& path, bool partialAllowed) {
        return InstallRecognition::classifyInstall(path, partialAllowed);
    }
    static bool isFullInstall(const std::string& path) { return InstallRecognition::isFullInstall(path); }

    // `installPath` is the game folder itself, not its parent. Touches no file.
    InstallPlan(InstallType type, std::string installPath, bool withTools);

    // Where a plan from CD looks for the game CD first; only such a plan reads it.
    std::optional<std::string> cdRoot;
    // The task list once built; emptying it makes the next question build a new one.
    std::optional<TaskList> tasks;

    const std::string& installPath() const { return installPath_; }
    bool fromCd() const { return fromCd_; }
    bool installGame() const { return installGame_; }
    bool withTools() const { return withTools_; }

    // The ordered task list, built on the first call. Throws NoGameCdError when a plan from CD finds
    // no game CD, and the payload's error when a payload header cannot be read; no list is kept then.
    const TaskList& getTasks();
    // The space the installation needs: whole megabytes, one more than the bytes fill, and " MB".
    std::string getSizeText();
    // Whether a task needs administrator rights. Asks the tasks in order and stops at the first yes.
    bool mustEscalate();

    // One path per name, in the order of the names: the base, "/" and the name.
    static std::vector<std::string> filesUnder(const std::string& base, std::span<const std::string> names);
    // Appends the unpacking of the payload in resource slot `slot` into `folder`.
    static void addUnpackTask(TaskList& tasks, int slot, const std::string& folder, const std::string& owner,
                              const std::string& mode);

private:
    TaskList buildTasks() const;
    // The tag files on the game CD this plan installs from.
    std::vector<std::string> cdTagFiles() const;

    std::string installPath_;
    bool fromCd_;
    bool installGame_;
    bool withTools_;
};

} // namespace install::engine
