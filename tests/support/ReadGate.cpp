#include "support/ReadGate.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {

#if defined(__x86_64__)
constexpr unsigned thisArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned thisArch = AUDIT_ARCH_AARCH64;
#else
#error "ReadGate knows no audit architecture for this machine"
#endif

// Places on the calling thread a filter that hands each read to a listener, and answers the
// listener's descriptor, or -1 with errno set.
int holdReadsOfThisThread() {
    // Needed without CAP_SYS_ADMIN; it holds for this thread and those it starts only.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, thisArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_read, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
}

// The kernel's notification may be larger than the header's: it writes its own size.
std::size_t notificationSize() {
    struct seccomp_notif_sizes sizes {};
    if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0)
        return sizeof(struct seccomp_notif);
    return std::max<std::size_t>(sizes.seccomp_notif, sizeof(struct seccomp_notif));
}

} // namespace

ReadGate::ReadGate(std::function<void()> body)
    : listener_(listenerMade_.get_future()), thread_([this, body = std::move(body)] {
          int fd = holdReadsOfThisThread();
          if (fd < 0) {
              error_ = std::string("cannot hold reads: ") + std::strerror(errno);
              listenerMade_.set_value(-1);
              return;
          }
          listenerMade_.set_value(fd);
          body();
      }) {}

ReadGate::~ReadGate() {
    release();
}

bool ReadGate::started() {
    if (!waited_) {
        fd_ = listener_.get();
        waited_ = true;
    }
    return fd_ >= 0;
}

void ReadGate::letHeldReadGo() {
    if (!holding_)
        return;
    holding_ = false;
    struct seccomp_notif_resp response {};
    response.id = heldId_;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    // ENOENT: the thread is gone, its read with it.
    ::ioctl(fd_, SECCOMP_IOCTL_NOTIF_SEND, &response);
}

bool ReadGate::receive() {
    static const std::size_t size = notificationSize();
    for (;;) {
        struct pollfd wait = {fd_, POLLIN, 0};
        if (::poll(&wait, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!(wait.revents & POLLIN))
            return false; // POLLHUP: no thread is left under the filter
        std::vector<unsigned char> buffer(size, 0);
        auto* notification = reinterpret_cast<struct seccomp_notif*>(buffer.data());
        if (::ioctl(fd_, SECCOMP_IOCTL_NOTIF_RECV, notification) != 0) {
            // ENOENT: the read was given up (a signal) before it was taken.
            if (errno == ENOENT || errno == EINTR)
                continue;
            return false;
        }
        heldId_ = notification->id;
        held_.assign(notification->data.args, notification->data.args + 3);
        holding_ = true;
        return true;
    }
}

bool ReadGate::nextRead() {
    if (!started())
        return false;
    letHeldReadGo();
    return receive();
}

void ReadGate::release() {
    if (started()) {
        letHeldReadGo();
        while (receive())
            letHeldReadGo();
        ::close(fd_);
        fd_ = -1;
    }
    if (thread_.joinable())
        thread_.join();
}

} // namespace testsupport
