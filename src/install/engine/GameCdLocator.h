#pragma once

#include <array>
#include <optional>
#include <string>

namespace install::engine {

// Finds the mounted game CD: a volume whose "tags" folder holds all five tag files. Searches once,
// when constructed; the CD may be ejected later, so users test again with isGameCd where it matters.
class GameCdLocator {
public:
    // Looked for first, in this order, in the volumes folder.
    inline static const std::array<std::string, 5> CD_VOLUME_NAMES = {
        "Vorn II", "VORN2", "Vorn2", "Vorn2 Gloamreavr - Linux", "Vorn2 Gloamreaver - Linux"};

    // Searches the volumes: the names above first, then every volume in listing order.
    GameCdLocator();
    // Takes `folder` when it is a game CD; otherwise searches as the constructor without argument.
    explicit GameCdLocator(const std::optional<std::string>& folder);

    bool isFound() const { return cdRoot_.has_value(); }
    // The root folder of the CD found, or none.
    const std::optional<std::string>& cdRoot() const { return cdRoot_; }

    static bool isGameCd(const std::string& folder);

private:
    static std::optional<std::string> search();

    std::optional<std::string> cdRoot_;
};

} // namespace install::engine
