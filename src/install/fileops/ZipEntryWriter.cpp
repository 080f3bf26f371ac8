#include "install/fileops/ZipEntryWriter.h"

#include "install/fileops/MadeLink.h"
#include "install/fileops/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace install::fileops {

namespace {

// Large enough that system calls cost little beside copying and the CRC.
constexpr std::size_t bufferSize = 256 * 1024;
constexpr mode_t defaultFileMode = 0644;

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail("cannot write it");
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

ZipEntryWriter::ZipEntryWriter(zip_t* archive, mode_t umask)
    : archive_(archive), umask_(umask), buffer_(bufferSize) {}

void ZipEntryWriter::write(const ZipEntry& entry, int folder, const std::string& name) {
    try {
        if (entry.kind == ZipEntry::Kind::Link)
            writeLink(entry, folder, name);
        else
            writeFile(entry, folder, name);
    } catch (...) {
        // Never a folder: unlinkat without AT_REMOVEDIR removes only a file or a link.
        ::unlinkat(folder, name.c_str(), 0);
        throw;
    }
}

void ZipEntryWriter::writeFile(const ZipEntry& entry, int folder, const std::string& name) {
    // Readable by nobody else until it is whole; the entry's own mode comes last.
    NewFile file(folder, names_);
    read(entry, [&](const char* data, std::size_t size) { writeAll(file.fd(), data, size); });
    if (::fchmod(file.fd(), entry.mode.value_or(defaultFileMode) & ~umask_) != 0)
        fail("cannot set its mode");
    if (entry.modified) {
        const struct timespec times[2] = {{*entry.modified, 0}, {*entry.modified, 0}};
        if (::futimens(file.fd(), times) != 0)
            fail("cannot set its modification time");
    }
    file.close();
    file.putInPlace(name);
}

void ZipEntryWriter::writeLink(const ZipEntry& entry, int folder, const std::string& name) {
    if (entry.size >= PATH_MAX)
        throw std::runtime_error("its link target is longer than " + std::to_string(PATH_MAX - 1) + " bytes");
    std::string target;
    read(entry, [&](const char* data, std::size_t size) { target.append(data, size); });
    if (target.empty() || target.find('\0') != std::string::npos)
        throw std::runtime_error("its link target is empty or holds a NUL byte");
    // A link's own mode and times mean nothing here, and setting them would act on a name again.
    const std::string temporary = names_.makeUnder(
        [&](const std::string& made) { return ::symlinkat(target.c_str(), folder, made.c_str()) == 0; });
    // A link cannot be opened as it is made, so it is told apart from anything put at its name since.
    std::optional<InodeIdentity> identity = MadeLink::identify(folder, temporary, target);
    if (!identity) {
        ::unlinkat(folder, temporary.c_str(), 0);
        throw std::runtime_error("its link was replaced by something else as it was made");
    }
    NewFile::putInPlace(folder, temporary, name, *identity);
}

void ZipEntryWriter::checkSameEntry(const ZipEntry& entry) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_CRC;
    if (zip_stat_index(archive_, entry.index, ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & needed) != needed || stat.name != entry.name || stat.size != entry.size ||
        stat.crc != entry.crc)
        throw std::runtime_error("the archive changed while it was extracted");
}

template <typename Sink> void ZipEntryWriter::read(const ZipEntry& entry, Sink&& sink) {
    checkSameEntry(entry);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive_, entry.index, 0),
                                                           zip_fclose);
    if (!file)
        throw std::runtime_error(std::string("cannot read it: ") + zip_strerror(archive_));
    std::uint64_t total = 0;
    // libzip compares the CRC once it has handed out the last byte, at the read that answers 0.
    for (;;) {
        zip_int64_t got = zip_fread(file.get(), buffer_.data(), buffer_.size());
        if (got < 0)
            throw std::runtime_error(std::string("cannot read it: ") + zip_file_strerror(file.get()));
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        // Stopped early, so that data that inflates without end cannot fill the disk.
        if (total > entry.size)
            throw std::runtime_error("it holds more than its " + std::to_string(entry.size) + " bytes");
        sink(buffer_.data(), static_cast<std::size_t>(got));
    }
    if (total != entry.size)
        throw std::runtime_error("it holds " + std::to_string(total) + " of its " +
                                 std::to_string(entry.size) + " bytes");
}

} // namespace install::fileops
