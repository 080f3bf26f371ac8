#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/OutputStream.h"
#include "install/utils/Process.h"
#include "platform/fs/Descriptor.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace install::engine {

class ErrorStreamForwarder;

// One helper from its start to its end. A plain helper's error output is forwarded, and a thread of
// the session reaps the helper the moment it ends. A helper with administrator rights is no child of
// ours (its starter reaps it) and can be neither waited for nor stopped: it has ended when its pipe
// reports the end of the stream, which the session watches on a second descriptor of that pipe.
//
// When its reader lets go, the helper loses the reader of its records, so it stops at its next one.
class HelperSession {
public:
    // For a plain helper `privilegedPipe` is empty; for one with administrator rights it is a second
    // descriptor of the process's one pipe, owned by the session.
    HelperSession(std::unique_ptr<utils::Process> process, platform::fs::Descriptor privilegedPipe);
    // Lets go of the pipes and waits for the helper's end.
    ~HelperSession();
    HelperSession(const HelperSession&) = delete;
    HelperSession& operator=(const HelperSession&) = delete;

    // The helper's records.
    utils::InputStream& records() { return process_->getInputStream(); }
    // The helper's input, where its task list goes.
    utils::OutputStream& input() { return process_->getOutputStream(); }

    // Closes this process's ends of the record and input pipes, once the reading is over; a second
    // call does nothing. The error output is still read to its end, so that the helper's last lines
    // arrive; it ends with the helper.
    void letGo();

    // Whether the helper has ended (reaped, or its pipe at the end of the stream) and its error
    // output has been read to the end, waiting up to `patience` for that. Any thread.
    bool awaitEnd(std::chrono::milliseconds patience);

private:
    void watch();
    void awaitHangUp() const;

    std::unique_ptr<utils::Process> process_;
    platform::fs::Descriptor privilegedPipe_;
    std::unique_ptr<ErrorStreamForwarder> forwarder_;
    std::mutex lock_;
    std::condition_variable endChanged_;
    bool ended_ = false;
    bool letGo_ = false;
    std::thread watcher_;
};

} // namespace install::engine
