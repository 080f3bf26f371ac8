#pragma once

#include <string>

namespace testsupport {

// A folder bound onto another (mount --bind), so that both show one folder of one file system: the
// same device number on both sides, another mount. Only inside the mount namespace of the test
// process's own that a PrivateMount makes; anywhere else `error()` says so and nothing is bound.
// Unbound when the object goes.
class BindMount {
public:
    BindMount(const std::string& source, const std::string& at);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::string at_;
    std::string error_;
};

} // namespace testsupport
