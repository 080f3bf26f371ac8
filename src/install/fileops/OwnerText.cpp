#include "install/fileops/OwnerText.h"

#include <grp.h>
#include <pwd.h>

#include <charconv>
#include <vector>

namespace install::fileops {

namespace {

template <typename Number> std::optional<Number> number(const std::string& text) {
    unsigned long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value >= static_cast<unsigned long>(static_cast<Number>(-1)))
        return std::nullopt;
    return static_cast<Number>(value);
}

const passwd* userNamed(const std::string& name, passwd& entry, std::vector<char>& buffer) {
    passwd* found = nullptr;
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0)
        return nullptr;
    return found;
}

std::optional<gid_t> groupNamed(const std::string& name) {
    std::vector<char> buffer(65536);
    group entry{};
    group* found = nullptr;
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_gid;
    return number<gid_t>(name);
}

} // namespace

std::optional<OwnerText::Ids> OwnerText::parse(const std::string& owner) {
    if (owner.empty() || owner.find('\0') != std::string::npos)
        return std::nullopt;
    std::size_t colon = owner.find(':');
    std::string user = owner.substr(0, colon);
    Ids ids;
    if (!user.empty()) {
        std::vector<char> buffer(16384);
        passwd entry{};
        if (const passwd* found = userNamed(user, entry, buffer)) {
            ids.user = found->pw_uid;
            if (colon != std::string::npos && colon + 1 == owner.size())
                ids.group = found->pw_gid;
        } else if (auto uid = number<uid_t>(user)) {
            ids.user = *uid;
            if (colon != std::string::npos && colon + 1 == owner.size())
                return std::nullopt; // a bare number has no login group
        } else {
            return std::nullopt;
        }
    }
    if (colon != std::string::npos && colon + 1 < owner.size()) {
        auto gid = groupNamed(owner.substr(colon + 1));
        if (!gid)
            return std::nullopt;
        ids.group = *gid;
    }
    if (user.empty() && ids.group == static_cast<gid_t>(-1))
        return std::nullopt;
    return ids;
}

} // namespace install::fileops
