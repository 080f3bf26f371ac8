#include "install/fileops/ZipEntryWriter.h"

#include "install/fileops/MadeInodes.h"
#include "install/fileops/MadeLink.h"
#include "platform/fs/Descriptor.h"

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

using platform::fs::Descriptor;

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
        Made made = entry.kind == ZipEntry::Kind::Link ? makeLink(entry, folder) : makeFile(entry, folder);
        if (::renameat(folder, made.temporary.c_str(), folder, name.c_str()) != 0) {
            int error = errno;
            ::unlinkat(folder, made.temporary.c_str(), 0);
            errno = error;
            fail("cannot put it in place");
        }
        MadeInodes::remember(made.identity);
    } catch (...) {
        // Never a folder: unlinkat without AT_REMOVEDIR removes only a file or a link.
        ::unlinkat(folder, name.c_str(), 0);
        throw;
    }
}

ZipEntryWriter::Made ZipEntryWriter::makeFile(const ZipEntry& entry, int folder) {
    Descriptor file;
    // Readable by nobody else until it is whole; the entry's own mode comes last.
    Made made;
    made.temporary = names_.makeUnder([&](const std::string& name) {
        file = Descriptor(
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        return static_cast<bool>(file);
    });
    try {
        // From the descriptor of the file just created: the name may lead elsewhere by now.
        made.identity = InodeIdentity::of(file.get());
        read(entry, [&](const char* data, std::size_t size) { writeAll(file.get(), data, size); });
        if (::fchmod(file.get(), entry.mode.value_or(defaultFileMode) & ~umask_) != 0)
            fail("cannot set its mode");
        if (entry.modified) {
            const struct timespec times[2] = {{*entry.modified, 0}, {*entry.modified, 0}};
            if (::futimens(file.get(), times) != 0)
                fail("cannot set its modification time");
        }
        if (::close(file.release()) != 0)
            fail("cannot write it");
    } catch (...) {
        ::unlinkat(folder, made.temporary.c_str(), 0);
        throw;
    }
    return made;
}

ZipEntryWriter::Made ZipEntryWriter::makeLink(const ZipEntry& entry, int folder) {
    if (entry.size >= PATH_MAX)
        throw std::runtime_error("its link target is longer than " + std::to_string(PATH_MAX - 1) + " bytes");
    std::string target;
    read(entry, [&](const char* data, std::size_t size) { target.append(data, size); });
    if (target.empty() || target.find('\0') != std::string::npos)
        throw std::runtime_error("its link target is empty or holds a NUL byte");
    // A link's own mode and times mean nothing here, and setting them would act on a name again.
    Made made;
    made.temporary = names_.makeUnder(
        [&](const std::string& name) { return ::symlinkat(target.c_str(), folder, name.c_str()) == 0; });
    // A link cannot be opened as it is made, so it is told apart from anything put at its name since.
    std::optional<InodeIdentity> identity = MadeLink::identify(folder, made.temporary, target);
    if (!identity) {
        ::unlinkat(folder, made.temporary.c_str(), 0);
        throw std::runtime_error("its link was replaced by something else as it was made");
    }
    made.identity = *identity;
    return made;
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
