#pragma once

#include <functional>

namespace platform::toolkit {

// The widget toolkit's display as the platform hooks see it: the interface thread's event loop, which
// runs work handed to it and tells when it ends. The interface layer provides the real one on its own
// event loop; one display at a time is the default one, the one the hooks reach.
class Display {
public:
    // The width of the platform's pointers, in bytes.
    static constexpr int PTR_SIZEOF = static_cast<int>(sizeof(void*));

    virtual ~Display() = default;

    // Runs `task` on the interface thread and waits for it; on that thread it runs at once. What the
    // task throws reaches the caller.
    virtual void syncExec(std::function<void()> task) = 0;
    // Keeps `task` to run when the display is disposed.
    virtual void disposeExec(std::function<void()> task) = 0;
    // Runs the kept tasks, then ends the event loop. Later calls do nothing.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;

    // The default display, or null when none has been set.
    static Display* getDefault();
    // Makes `display` the default one (null for none).
    static void setDefault(Display* display);
};

} // namespace platform::toolkit
