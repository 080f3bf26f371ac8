#include "install/fileops/MadeInodes.h"

#include <map>
#include <mutex>
#include <utility>

namespace install::fileops {

namespace {

struct Registry {
    std::mutex lock;
    // By device and inode: a number given again to a newer file of ours stands for the newer one.
    std::map<std::pair<std::uint64_t, std::uint64_t>, InodeIdentity> made;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

void MadeInodes::remember(const InodeIdentity& made) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.made.insert_or_assign(std::make_pair(made.device, made.inode), made);
}

bool MadeInodes::knows(const InodeIdentity& entry) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.made.find(std::make_pair(entry.device, entry.inode));
    return found != r.made.end() && found->second.sameAs(entry);
}

} // namespace install::fileops
