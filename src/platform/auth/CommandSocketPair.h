#pragma once

#include <functional>

namespace platform::auth {

// The one way a command gets its two-way pipe: a new socket pair, one end handed to whoever starts the
// command, the other kept as the pipe.
struct CommandSocketPair {
    // Makes the pair (CLOEXEC on both ends) and gives one end to `handOver`, which answers 0 or an
    // error number. That end is closed right after, before `confirm` (when given) is asked: the
    // command holds its own copy by then, and ours would keep the pipe open after the command ended.
    // On success the kept end is given back in `descriptor`; on any error it is closed, `descriptor`
    // is left alone, and the error number is the answer.
    static int open(const std::function<int(int commandEnd)>& handOver, int& descriptor,
                    const std::function<int()>& confirm = {});
};

} // namespace platform::auth
