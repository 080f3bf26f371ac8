#include "support/TemporaryGroup.h"

#include "support/ChildRun.h"

#include <grp.h>
#include <unistd.h>

#include <atomic>

namespace testsupport {

namespace {

// Unique across the test processes that run at once, and across the groups of one.
std::string freshName() {
    static std::atomic<int> made{0};
    return "vorn-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
}

} // namespace

TemporaryGroup::TemporaryGroup(const std::string& member) : name_(freshName()) {
    if (runChild({"/usr/sbin/groupadd", name_}).status != 0)
        return;
    made_ = true;
    if (runChild({"/usr/bin/gpasswd", "-a", member, name_}).status != 0)
        return;
    if (const group* entry = ::getgrnam(name_.c_str()))
        gid_ = entry->gr_gid;
}

TemporaryGroup::~TemporaryGroup() {
    if (made_)
        runChild({"/usr/sbin/groupdel", name_});
}

} // namespace testsupport
