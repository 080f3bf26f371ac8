#include "install/engine/ErrorStreamForwarder.h"

#include "install/utils/ErrorTrace.h"

#include <cstdint>
#include <exception>

namespace install::engine {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

// Measures the UTF-8 sequence at `at`: true with its length when it is well formed; otherwise false
// with the length of its longest well-formed beginning (at least 1), which stands for one U+FFFD.
bool measureSequence(const std::string& bytes, size_t at, size_t& length) {
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::uint8_t lead = byte(at);
    length = 1;
    if (lead < 0x80)
        return true;
    size_t needed;
    std::uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return false;
    }
    for (size_t i = 1; i < needed; ++i) {
        if (at + i >= bytes.size())
            return false;
        std::uint8_t next = byte(at + i);
        bool fits = i == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        if (!fits)
            return false;
        length = i + 1;
    }
    return true;
}

} // namespace

ErrorStreamForwarder::ErrorStreamForwarder(utils::InputStream& stream) : stream_(stream) {}

ErrorStreamForwarder::~ErrorStreamForwarder() {
    join();
}

void ErrorStreamForwarder::start() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void ErrorStreamForwarder::join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

std::string ErrorStreamForwarder::asUtf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        size_t length;
        if (measureSequence(bytes, at, length))
            text.append(bytes, at, length);
        else
            text += REPLACEMENT;
        at += length;
    }
    return text;
}

void ErrorStreamForwarder::run() {
    std::string line;
    std::uint8_t buffer[4096];
    try {
        for (;;) {
            size_t count = stream_.read(buffer, sizeof buffer);
            if (count == 0)
                break;
            for (size_t i = 0; i < count; ++i) {
                if (buffer[i] == '\n') {
                    utils::writeErrorLine(asUtf8(line));
                    line.clear();
                } else {
                    line += static_cast<char>(buffer[i]);
                }
            }
        }
    } catch (const std::exception&) {
        return;
    }
    if (!line.empty())
        utils::writeErrorLine(asUtf8(line));
}

} // namespace install::engine
