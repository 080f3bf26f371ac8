#include "install/engine/RecordWriter.h"

#include "install/engine/ModifiedUtf8.h"
#include "install/utils/IoError.h"

namespace install::engine {

namespace {
// The count in front of a text has 16 bits.
constexpr size_t maxTextBytes = 0xFFFF;
} // namespace

RecordWriter::RecordWriter(utils::OutputStream& output) : output_(output) {}

void RecordWriter::writeTitle(const std::string& text) {
    writeText('T', text);
}
void RecordWriter::writeDebug(const std::string& text) {
    writeText('G', text);
}
void RecordWriter::writeStatus(const std::string& text) {
    writeText('D', text);
}
void RecordWriter::writeTotal(std::int32_t units) {
    writeNumber('M', units);
}
void RecordWriter::writeProgress(std::int32_t units) {
    writeNumber('P', units);
}

void RecordWriter::writeFailed() {
    const std::uint8_t tag = 'F';
    writeRecord(&tag, 1);
}

void RecordWriter::writeFinished() {
    const std::uint8_t tag = '$';
    writeRecord(&tag, 1);
}

void RecordWriter::close() {
    std::lock_guard lock(mutex_);
    output_.close();
}

void RecordWriter::writeText(char tag, const std::string& text) {
    // Encoded before the lock is taken: the other thread's records need not wait for it.
    std::string encoded = ModifiedUtf8::encodeText(text);
    if (encoded.size() > maxTextBytes)
        throw utils::IoError("Encoded text too long: " + std::to_string(encoded.size()) + " bytes");
    std::string record;
    record.reserve(3 + encoded.size());
    record += tag;
    record += static_cast<char>(encoded.size() >> 8);
    record += static_cast<char>(encoded.size() & 0xFF);
    record += encoded;
    writeRecord(reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
}

void RecordWriter::writeNumber(char tag, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t record[5] = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(bits >> 24),
                                    static_cast<std::uint8_t>(bits >> 16),
                                    static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    writeRecord(record, sizeof record);
}

void RecordWriter::writeRecord(const std::uint8_t* bytes, size_t size) {
    std::lock_guard lock(mutex_);
    output_.write(bytes, size);
    output_.flush();
}

} // namespace install::engine
