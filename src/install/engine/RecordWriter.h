#pragma once

#include "install/utils/OutputStream.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace install::engine {

// Writes the helper's records: a tag byte and its payload, integers big-endian, texts as a 16-bit
// byte count and the text in modified UTF-8. Each record goes to the stream in one write followed by
// a flush, under one lock, so that records of the main thread and of a probe's timer thread never
// interleave. A write that fails throws utils::IoError; a text whose encoding is longer than 65535
// bytes throws it before anything of the record is written.
class RecordWriter {
public:
    // The stream is not owned and must outlive the writer.
    explicit RecordWriter(utils::OutputStream& output);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void writeTitle(const std::string& text);  // 'T'
    void writeDebug(const std::string& text);  // 'G'
    void writeStatus(const std::string& text); // 'D'
    void writeTotal(std::int32_t units);       // 'M'
    void writeProgress(std::int32_t units);    // 'P'
    void writeFailed();                        // 'F'
    void writeFinished();                      // '$'

    // Closes the stream; the reader sees its end after the last record.
    void close();

private:
    void writeText(char tag, const std::string& text);
    void writeNumber(char tag, std::int32_t value);
    void writeRecord(const std::uint8_t* bytes, size_t size);

    std::mutex mutex_;
    utils::OutputStream& output_;
};

} // namespace install::engine
