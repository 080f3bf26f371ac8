#include "install/utils/TreeWalk.h"

#include "install/utils/PathUtils.h"

#include <set>
#include <utility>

namespace install::utils {

namespace {

struct Pending {
    std::string path;
    std::size_t depth;
};

} // namespace

bool TreeWalk::walk(const std::string& top, Top topLink, const Visitor& visit) {
    std::set<std::pair<dev_t, ino_t>> entered;
    std::vector<std::string> ancestors;
    std::vector<Pending> pending{{top, 0}};
    while (!pending.empty()) {
        Pending current = std::move(pending.back());
        pending.pop_back();
        ancestors.resize(current.depth);
        struct stat st;
        bool follow = current.depth == 0 && topLink == Top::Followed;
        int got = follow ? ::stat(current.path.c_str(), &st) : ::lstat(current.path.c_str(), &st);
        if (!visit(Entry{current.path, got == 0 ? &st : nullptr, ancestors}))
            return false;
        if (got != 0 || !S_ISDIR(st.st_mode) || !entered.insert({st.st_dev, st.st_ino}).second)
            continue;
        auto names = PathUtils::list(current.path);
        // Reversed onto the stack so that entries come in listing order.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_back({PathUtils::join(current.path, *name), current.depth + 1});
        ancestors.push_back(std::move(current.path));
    }
    return true;
}

} // namespace install::utils
