#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::auth {

namespace {

ssize_t sendAll(int control, const void* data, std::size_t size) {
    ssize_t sent;
    while ((sent = ::send(control, data, size, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent;
}

ssize_t receiveOne(int control, void* data, std::size_t size) {
    ssize_t got;
    while ((got = ::recv(control, data, size, 0)) < 0 && errno == EINTR) {
    }
    return got;
}

std::vector<int> attachedDescriptors(msghdr& message) {
    std::vector<int> descriptors;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            descriptors.push_back(descriptor);
        }
    }
    return descriptors;
}

bool splitElements(const std::vector<char>& payload, std::size_t size, std::vector<std::string>& command) {
    if (size == 0 || payload[size - 1] != '\0')
        return false;
    command.clear();
    for (std::size_t begin = 0; begin < size;) {
        std::size_t end = begin;
        while (payload[end] != '\0')
            ++end;
        command.emplace_back(payload.data() + begin, end - begin);
        begin = end + 1;
    }
    return !command.front().empty();
}

} // namespace

bool TrampolineProtocol::sendReady(int control) {
    return sendAll(control, &READY, 1) == 1;
}

bool TrampolineProtocol::awaitReady(int control) {
    char byte = 0;
    return receiveOne(control, &byte, 1) == 1 && byte == READY;
}

int TrampolineProtocol::sendRequest(int control, const std::vector<std::string>& command, int descriptor) {
    std::string payload;
    for (const std::string& element : command) {
        if (element.find('\0') != std::string::npos)
            return EINVAL;
        payload += element;
        payload += '\0';
    }
    if (command.empty() || payload.size() > MAX_REQUEST)
        return EINVAL;

    iovec part{payload.data(), payload.size()};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));

    ssize_t sent;
    while ((sent = ::sendmsg(control, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent < 0)
        return errno;
    return static_cast<std::size_t>(sent) == payload.size() ? 0 : EMSGSIZE;
}

TrampolineProtocol::Received
TrampolineProtocol::receiveRequest(int control, std::vector<std::string>& command, int& descriptor) {
    std::vector<char> payload(MAX_REQUEST + 1);
    iovec part{payload.data(), payload.size()};
    // Room for more than one descriptor, so that a request carrying several is seen and refused.
    alignas(cmsghdr) char space[CMSG_SPACE(4 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;

    ssize_t got;
    while ((got = ::recvmsg(control, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return Received::End;
    std::vector<int> descriptors = attachedDescriptors(message);
    bool whole = !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (whole && descriptors.size() == 1 && splitElements(payload, static_cast<std::size_t>(got), command)) {
        descriptor = descriptors.front();
        return Received::Request;
    }
    for (int each : descriptors)
        ::close(each);
    return Received::Malformed;
}

bool TrampolineProtocol::sendReply(int control, int error) {
    return sendAll(control, &error, sizeof error) == static_cast<ssize_t>(sizeof error);
}

int TrampolineProtocol::receiveReply(int control) {
    int error = 0;
    ssize_t got = receiveOne(control, &error, sizeof error);
    if (got < 0)
        return errno;
    return got == static_cast<ssize_t>(sizeof error) ? error : EPIPE;
}

} // namespace platform::auth
