#pragma once

#include "install/utils/InputStream.h"

#include <string>
#include <thread>

namespace install::engine {

// Copies a plain helper's error output to this process's error output, line by line, on a thread of
// its own, so that the helper's traces and its tasks' lines reach the same place as the interface's.
// A line ends at a line feed, which is dropped (a carriage return stays); a last line without one
// counts unless it is empty. Bytes that are not UTF-8 come out as U+FFFD. The thread ends at the end
// of the stream, and silently at a read error.
class ErrorStreamForwarder {
public:
    // The stream is not owned and must outlive the thread.
    explicit ErrorStreamForwarder(utils::InputStream& stream);
    // Waits for the thread, that is for the end of the stream.
    ~ErrorStreamForwarder();
    ErrorStreamForwarder(const ErrorStreamForwarder&) = delete;
    ErrorStreamForwarder& operator=(const ErrorStreamForwarder&) = delete;

    // Starts the thread; once only.
    void start();
    // Waits for the thread to end, when it was started.
    void join();

    // The thread's work, on the calling thread.
    void run();

    // The text of one line as it is written: valid UTF-8 unchanged, each malformed sequence U+FFFD.
    static std::string asUtf8(const std::string& bytes);

private:
    utils::InputStream& stream_;
    std::thread thread_;
};

} // namespace install::engine
