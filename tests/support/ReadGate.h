#pragma once

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Runs code on a thread of its own whose every read(2), and every read of the threads it starts,
// waits at the gate until the test lets it through. Between two reads the thread's state holds
// still, so a test can look at it at known stages, however loaded the machine is. Built on
// seccomp's user notification: the thread places the filter on itself before it runs the code, and
// the gate answers each read it holds with "carry on".
class ReadGate {
public:
    explicit ReadGate(std::function<void()> body);
    // Lets everything through and waits for the thread.
    ~ReadGate();
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    // Lets the read held now go on, if one is, and waits until a read is held again. False once the
    // thread and every thread it started have ended, or when the gate could not be set up (error()
    // says why; the code did not run then).
    bool nextRead();
    // The arguments of the read held now: descriptor, buffer, count.
    const std::vector<unsigned long long>& heldRead() const { return held_; }
    // Lets every read through from now on and waits until the thread has ended.
    void release();
    const std::string& error() const { return error_; }

private:
    bool started();
    void letHeldReadGo();
    // Waits for the next read; false once no thread is left that could make one.
    bool receive();

    std::promise<int> listenerMade_;
    std::future<int> listener_;
    int fd_ = -1;
    bool waited_ = false;
    bool holding_ = false;
    unsigned long long heldId_ = 0;
    std::vector<unsigned long long> held_;
    std::string error_;
    std::thread thread_; // last, so that it starts once the rest is made
};

} // namespace testsupport
