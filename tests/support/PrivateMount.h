#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A file system mounted on a folder inside a mount namespace of this process's own: nothing shows
// outside the test process, and the mount goes with the process even when a test dies. Needs root;
// when mounting is not possible, `error()` says why (for GTEST_SKIP). Unmounted when the object goes.
class PrivateMount {
public:
    // mount(2) of `type` on `folder` with `flags` (MS_RDONLY, ...) and file-system `data`. The folders
    // of `keptVisible` that lie inside `folder` are bound back into the new file system at their
    // places, so that a build or checkout under it (a clone in "/tmp") stays reachable.
    PrivateMount(const std::string& type, const std::string& folder, unsigned long flags = 0,
                 const std::string& data = "", const std::vector<std::string>& keptVisible = {});
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool mounted() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::string folder_;
    std::string error_;
};

} // namespace testsupport
