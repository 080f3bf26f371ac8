#pragma once

#include <string>

namespace install::ui {

// The message box of a fatal resource error, which belongs to no window. It is shown on the
// interface thread (from another thread the caller waits for it there) and the call returns once the
// user has dismissed it. Without an interface thread there is nothing to show it on, and the error
// output alone carries the message.
class FatalErrorBox {
public:
    FatalErrorBox() = delete;

    static void show(const std::string& message);
};

} // namespace install::ui
