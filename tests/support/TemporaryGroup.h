#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace testsupport {

// A group of the system's made for a test, with one listed member, and removed again when the object
// goes. No system group lists a member, so tests that need one make it. Needs root.
class TemporaryGroup {
public:
    explicit TemporaryGroup(const std::string& member);
    ~TemporaryGroup();
    TemporaryGroup(const TemporaryGroup&) = delete;
    TemporaryGroup& operator=(const TemporaryGroup&) = delete;

    // None when the group could not be made or the member not added.
    std::optional<gid_t> gid() const { return gid_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool made_ = false;
    std::optional<gid_t> gid_;
};

} // namespace testsupport
