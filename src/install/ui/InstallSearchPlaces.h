#pragma once

#include <optional>
#include <string>
#include <vector>

namespace install::ui {

// The sixteen places where an existing game installation is looked for, in order: under the
// applications folder, under "/Games", then under the same two names in the home folder, each
// "Vorn II" followed by none, " ƒ", ": Gloamreaver" or " - Gloamreaver" (the names earlier releases
// gave the game folder).
class InstallSearchPlaces {
public:
    static constexpr const char* GAME_FOLDER = "/Vorn II";
    static constexpr const char* GAMES_FOLDER = "/Games";
    static constexpr const char* HOME_APPLICATIONS_FOLDER = "/Applications";

    // `homeFolder` none leaves out the eight places under it.
    InstallSearchPlaces(std::string applicationsFolder, std::string gamesFolder,
                        std::optional<std::string> homeFolder);

    // This system's: the applications folder, "/Games", and the home folder named by HOME when set.
    static InstallSearchPlaces ofThisSystem();

    // The places in the order they are tried; each a prefix, a base and a suffix joined as they are.
    std::vector<std::string> candidates() const;
    // The first candidate that holds a full installation, none when no candidate does.
    std::optional<std::string> firstFullInstall() const;

private:
    std::string applicationsFolder_;
    std::string gamesFolder_;
    std::optional<std::string> homeFolder_;
};

} // namespace install::ui
