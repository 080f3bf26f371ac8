#include "install/utils/InputStream.h"

#include "install/utils/IoError.h"

namespace install::utils {

void InputStream::readFully(std::uint8_t* buffer, size_t size) {
    while (size > 0) {
        size_t n = read(buffer, size);
        if (n == 0)
            throw EndOfStreamError("End of stream");
        buffer += n;
        size -= n;
    }
}

int InputStream::readByte() {
    std::uint8_t byte = 0;
    return read(&byte, 1) == 0 ? -1 : byte;
}

} // namespace install::utils
