#pragma once

#include "install/engine/HelperListener.h"
#include "install/utils/BufferedInputStream.h"
#include "install/utils/InputStream.h"

#include <cstdint>
#include <string>

namespace install::engine {

// Reads the helper's records, in large pieces for speed, and hands each to a HelperListener as soon
// as it is whole. It never asks the stream for more once the end record has been read, so it returns
// even when the helper keeps its end of the pipe open.
class RecordReader {
public:
    // The stream is not owned and must outlive the reader.
    explicit RecordReader(utils::InputStream& input);

    // Reads records until the run ends and answers whether it ended properly:
    // - true: the end record '$' came (after onFinished); a failure record 'F' before it was handed
    //   over and did not stop the reading.
    // - false: a byte that is no record tag came. The line "Invalid byte received: " with the byte's
    //   signed value has been written to the error output and onFailed called; nothing after that
    //   byte is read.
    // Every other end throws, and the run has not ended properly: utils::EndOfStreamError when the
    // stream ends before '$' (between records or inside a payload), CorruptStreamError for a text
    // that is not modified UTF-8, utils::IoError for a read that fails. Errors the listener raises
    // pass through unchanged.
    bool readAll(HelperListener& listener);

private:
    std::string readText(char tag);
    std::int32_t readNumber(char tag);
    void readExactly(std::uint8_t* buffer, size_t size, char tag);

    utils::BufferedInputStream input_;
};

} // namespace install::engine
