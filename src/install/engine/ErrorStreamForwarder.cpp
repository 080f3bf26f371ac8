/*
 * Reads a byte stream in blocks on a background thread, cuts it into lines and writes each, made
 * valid UTF-8, to the error output. The constructor only stores the stream; start launches run on
 * the thread, and the destructor joins it, so destruction blocks until run returns.
 */
#include "install/engine/ErrorStreamForwarder.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/Utf8Sequence.h"

#include <cstdint>
#include <exception>

namespace install::engine {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

} // namespace

ErrorStreamForwarder::ErrorStreamForwarder(utils::InputStream& stream) : stream_(stream) {}

ErrorStreamForwarder::~ErrorStreamForwarder() {
    join();
}

void ErrorStreamForwarder::start() {
    // Assigning over a joinable std::thread would terminate the process, so a second call before
    // join does nothing.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

void ErrorStreamForwarder::join() {
    // A thread that joins itself would deadlock or throw, so a call from the forwarding thread
    // returns at once.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

std::string ErrorStreamForwarder::asUtf8(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        // Strict: the lines go to a terminal or a log, which expect well-formed UTF-8.
        auto sequence = utils::Utf8Sequence::at(bytes, at, utils::Utf8Sequence::Surrogates::Refused);
        if (sequence.valid)
            text.append(bytes, at, sequence.length);
        else
            text += REPLACEMENT;
        at += sequence.length;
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
                    // Conversion waits for the whole line, so a character split between two reads
                    // is not taken for malformed bytes.
                    utils::writeErrorLine(asUtf8(line));
                    line.clear();
                } else {
                    line += static_cast<char>(buffer[i]);
                }
            }
        }
    } catch (const std::exception&) {
        // The unfinished line gathered before the error is dropped.
        return;
    }
    if (!line.empty())
        utils::writeErrorLine(asUtf8(line));
}

} // namespace install::engine
