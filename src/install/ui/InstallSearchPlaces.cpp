/*
 * Joins strings into an ordered list of folder paths and puts them to InstallRecognition one by
 * one until one qualifies. The order of the calls in candidates() is the search priority, and no
 * path is normalised on the way.
 */
#include "install/ui/InstallSearchPlaces.h"

#include "install/engine/InstallRecognition.h"
#include "platform/folders/ApplicationsFolder.h"

#include <array>
#include <cstdlib>

namespace install::ui {

namespace {

// "ƒ" is U+0192, written out in UTF-8 so the name does not depend on the compiler's character set.
const std::array<std::string, 4> GAME_FOLDER_SUFFIXES = {"", " \xC6\x92", ": Gloamreaver", " - Gloamreaver"};

void addWithSuffixes(std::vector<std::string>& candidates, const std::string& base) {
    for (const std::string& suffix : GAME_FOLDER_SUFFIXES)
        candidates.push_back(base + suffix);
}

} // namespace

InstallSearchPlaces::InstallSearchPlaces(std::string applicationsFolder, std::string gamesFolder,
                                         std::optional<std::string> homeFolder)
    : applicationsFolder_(std::move(applicationsFolder)), gamesFolder_(std::move(gamesFolder)),
      homeFolder_(std::move(homeFolder)) {}

InstallSearchPlaces InstallSearchPlaces::ofThisSystem() {
    const char* home = std::getenv("HOME");
    // A std::string must not be built from a null pointer, so an unset HOME becomes an empty
    // optional here.
    return InstallSearchPlaces(platform::folders::ApplicationsFolder::path(), GAMES_FOLDER,
                               home ? std::optional<std::string>(home) : std::nullopt);
}

std::vector<std::string> InstallSearchPlaces::candidates() const {
    std::vector<std::string> candidates;
    // GAME_FOLDER brings its own slash, so the bases come without a trailing one: "/Applications"
    // gives "/Applications/Vorn II", then "/Applications/Vorn II ƒ" and so on.
    addWithSuffixes(candidates, applicationsFolder_ + GAME_FOLDER);
    addWithSuffixes(candidates, gamesFolder_ + GAME_FOLDER);
    if (homeFolder_) {
        addWithSuffixes(candidates, *homeFolder_ + HOME_APPLICATIONS_FOLDER + GAME_FOLDER);
        addWithSuffixes(candidates, *homeFolder_ + GAMES_FOLDER + GAME_FOLDER);
    }
    return candidates;
}

std::optional<std::string> InstallSearchPlaces::firstFullInstall() const {
    // The temporary list lives until the loop ends, and the return copies the path out of it.
    for (const std::string& candidate : candidates())
        if (install::engine::InstallRecognition::isFullInstall(candidate))
            return candidate;
    return std::nullopt;
}

} // namespace install::ui
