#include "install/engine/RecordReader.h"

#include "install/engine/ModifiedUtf8.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/IoError.h"

namespace install::engine {

RecordReader::RecordReader(utils::InputStream& input) : input_(input) {}

bool RecordReader::readAll(HelperListener& listener) {
    for (;;) {
        int tag = input_.get();
        switch (tag) {
        case -1:
            throw utils::EndOfStreamError("End of stream before the end record");
        case 'T':
            listener.onTitle(readText('T'));
            break;
        case 'G':
            listener.onDebug(readText('G'));
            break;
        case 'D':
            listener.onStatus(readText('D'));
            break;
        case 'M':
            listener.onTotal(readNumber('M'));
            break;
        case 'P':
            listener.onProgress(readNumber('P'));
            break;
        case 'F':
            listener.onFailed();
            break;
        case '$':
            listener.onFinished();
            return true;
        default:
            utils::writeErrorLine("Invalid byte received: " +
                                  std::to_string(static_cast<std::int8_t>(static_cast<std::uint8_t>(tag))));
            listener.onFailed();
            return false;
        }
    }
}

std::string RecordReader::readText(char tag) {
    std::uint8_t count[2];
    readExactly(count, 2, tag);
    // At most 65535 bytes: the count is 16 bits, so no length from the stream can ask for more.
    std::string bytes(static_cast<size_t>(count[0]) << 8 | count[1], '\0');
    readExactly(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), tag);
    return ModifiedUtf8::decodeText(bytes);
}

std::int32_t RecordReader::readNumber(char tag) {
    std::uint8_t bytes[4];
    readExactly(bytes, 4, tag);
    return static_cast<std::int32_t>(std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                     std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]});
}

void RecordReader::readExactly(std::uint8_t* buffer, size_t size, char tag) {
    while (size > 0) {
        size_t n = input_.read(buffer, size);
        if (n == 0)
            throw utils::EndOfStreamError(std::string("End of stream inside a '") + tag + "' record");
        buffer += n;
        size -= n;
    }
}

} // namespace install::engine
