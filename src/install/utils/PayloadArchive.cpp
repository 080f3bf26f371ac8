#include "install/utils/PayloadArchive.h"

#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace install::utils {

namespace {
constexpr int PROPERTY_BYTES = 5;
constexpr int SIZE_BYTES = 8;
} // namespace

std::int64_t PayloadArchive::getUnpackedSize() const {
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw IoError(file_ + ": " + std::strerror(errno));
    // The stream owns the descriptor, so it is closed on every way out.
    FdInputStream stream(fd);
    // A file shorter than the properties simply leaves nothing for the size to be read from.
    for (int i = 0; i < PROPERTY_BYTES && stream.readByte() >= 0; ++i) {
    }
    return readUnpackedSize(stream);
}

std::int64_t PayloadArchive::readUnpackedSize(InputStream& stream) {
    std::uint64_t size = 0;
    for (int i = 0; i < SIZE_BYTES; ++i) {
        int byte = stream.readByte();
        if (byte < 0)
            throw IoError("Can't read stream size");
        size |= static_cast<std::uint64_t>(byte) << (8 * i);
    }
    return static_cast<std::int64_t>(size);
}

} // namespace install::utils
