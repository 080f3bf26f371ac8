#include "install/engine/HelperSession.h"

#include "install/engine/ErrorStreamForwarder.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/IoError.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace install::engine {

namespace {

template <typename Stream> void closeQuietly(Stream& stream) {
    try {
        stream.close();
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    }
}

} // namespace

HelperSession::HelperSession(std::unique_ptr<utils::Process> process, platform::fs::Descriptor privilegedPipe)
    : process_(std::move(process)), privilegedPipe_(std::move(privilegedPipe)) {
    // A helper with administrator rights has one pipe for everything, and no error stream.
    if (!privilegedPipe_) {
        forwarder_ = std::make_unique<ErrorStreamForwarder>(process_->getErrorStream());
        forwarder_->start();
    }
    watcher_ = std::thread([this] { watch(); });
}

HelperSession::~HelperSession() {
    letGo();
    if (watcher_.joinable())
        watcher_.join();
}

void HelperSession::letGo() {
    {
        std::lock_guard guard(lock_);
        if (letGo_)
            return;
        letGo_ = true;
    }
    // The pipe stays open through the session's own descriptor so that its end can still be seen;
    // shutting down the reading side fails the helper's next write just as closing it would.
    if (privilegedPipe_)
        ::shutdown(privilegedPipe_.get(), SHUT_RD);
    closeQuietly(process_->getInputStream());
    closeQuietly(process_->getOutputStream());
}

bool HelperSession::awaitEnd(std::chrono::milliseconds patience) {
    std::unique_lock guard(lock_);
    return endChanged_.wait_for(guard, patience, [this] { return ended_; });
}

void HelperSession::watch() {
    try {
        if (privilegedPipe_)
            awaitHangUp();
        else
            process_->waitFor();
    } catch (const std::exception& error) {
        // Nothing is left to wait on: counting the helper as running would hold up every later one.
        utils::writeTrace(error);
    }
    if (forwarder_) {
        forwarder_->join();
        closeQuietly(process_->getErrorStream());
    }
    {
        std::lock_guard guard(lock_);
        ended_ = true;
    }
    endChanged_.notify_all();
}

void HelperSession::awaitHangUp() const {
    // No events asked for: poll reports the hang-up regardless, and leaves any unread records alone.
    pollfd pipe{privilegedPipe_.get(), 0, 0};
    for (;;) {
        int ready = ::poll(&pipe, 1, -1);
        if (ready > 0 && (pipe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return;
        if (ready < 0 && errno != EINTR)
            throw utils::IoError(std::string("Cannot watch the helper's pipe: ") + std::strerror(errno));
    }
}

} // namespace install::engine
