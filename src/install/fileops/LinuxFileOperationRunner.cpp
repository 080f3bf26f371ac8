#include "install/fileops/LinuxFileOperationRunner.h"

#include "install/fileops/Confinement.h"
#include "install/fileops/InodeIdentity.h"
#include "install/fileops/MadeInodes.h"
#include "install/fileops/ModeText.h"
#include "install/fileops/TreeRemover.h"
#include "install/fileops/ZipExtractor.h"
#include "install/utils/ErrorTrace.h"
#include "platform/fs/PathError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace install::fileops {

namespace {

using platform::fs::Descriptor;
using platform::fs::GuardedResolver;
using platform::fs::PathError;

// Runs one operation; a path that cannot be reached safely, or an operation that fails, is one line
// on the error output and a false answer, as a failed tool would be.
bool attempt(const std::string& what, const std::function<bool()>& operation) {
    try {
        return operation();
    } catch (const PathError& error) {
        // Nothing there is a plain failure, as a tool's would be; anything else is a refusal to say.
        if (error.code() != ENOENT)
            utils::writeErrorLine(what + ": " + error.what());
    } catch (const std::exception& error) {
        utils::writeTrace(error);
    }
    return false;
}

bool failed(const std::string& what, const std::string& path) {
    if (errno != ENOENT)
        utils::writeErrorLine(what + " " + path + ": " + std::strerror(errno));
    return false;
}

// The entry itself, opened without following it, and what it is.
struct OpenedEntry {
    Descriptor fd;
    struct stat status {};
};

// The entry that owner or mode may be given to. A folder has one name only, so it is the folder the
// path led to. Any other entry, in a folder others may change, may be a second name that someone
// gave a file of root's a moment ago and has removed again by now: there, only the very file or link
// this process made is changed.
OpenedEntry openEntry(const GuardedResolver::Entry& entry, const std::string& path) {
    OpenedEntry opened;
    opened.fd =
        Descriptor(::openat(entry.parent.fd.get(), entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.fd || ::fstat(opened.fd.get(), &opened.status) != 0)
        throw PathError(path, "cannot be reached", errno);
    if (S_ISDIR(opened.status.st_mode))
        return opened;
    if (!Confinement::trust().guardsFolder(entry.parent.fd.get(), entry.parent.status)) {
        if (!MadeInodes::knows(InodeIdentity::of(opened.fd.get())))
            throw PathError(path,
                            "was not made by this installation, in a folder others may change; not "
                            "changing it",
                            0);
        return opened;
    }
    // A second name for a file elsewhere would carry the change there too.
    if (S_ISREG(opened.status.st_mode) && opened.status.st_nlink > 1)
        throw PathError(path, "has other hard links; not changing it", 0);
    return opened;
}

} // namespace

bool LinuxFileOperationRunner::makeDirectory(const std::string& folder) {
    return attempt("Cannot make the folder", [&] {
        auto entry = Confinement::resolver().entry(folder);
        return ::mkdirat(entry.parent.fd.get(), entry.name.c_str(), 0777) == 0 ||
               failed("Cannot make the folder", folder);
    });
}

bool LinuxFileOperationRunner::makeDirectories(const std::string& folder) {
    return attempt("Cannot make the folders", [&] {
        Confinement::resolver().makeFolders(folder);
        return true;
    });
}

bool LinuxFileOperationRunner::removeTree(const std::string& path) {
    return attempt("Cannot remove", [&] {
        auto entry = Confinement::resolver().entry(path);
        return TreeRemover(entry.parent.fd.get(), entry.name, path).remove();
    });
}

bool LinuxFileOperationRunner::extractZip(const std::string& zipFile, const std::string& folder) {
    return attempt("Cannot extract " + zipFile, [&] {
        auto destination = Confinement::resolver().folder(folder);
        return ZipExtractor::extract(zipFile, destination.fd.get(), folder);
    });
}

bool LinuxFileOperationRunner::changeOwner(const std::string& path, const std::string& owner) {
    return attempt("Not changing the owner", [&] {
        auto ids = ownerIds(owner);
        if (!ids)
            throw PathError(path, "no such owner \"" + owner + "\"", 0);
        auto entry = Confinement::resolver().entry(path);
        OpenedEntry opened = openEntry(entry, path);
        return ::fchownat(opened.fd.get(), "", ids->user, ids->group, AT_EMPTY_PATH) == 0 ||
               failed("Cannot change the owner of", path);
    });
}

std::optional<OwnerText::Ids> LinuxFileOperationRunner::ownerIds(const std::string& owner) {
    if (!lastOwner_ || lastOwner_->first != owner)
        lastOwner_.emplace(owner, OwnerText::parse(owner));
    return lastOwner_->second;
}

bool LinuxFileOperationRunner::changeMode(const std::string& path, const std::string& mode) {
    return attempt("Not changing the mode", [&] {
        auto bits = ModeText::parse(mode);
        if (!bits)
            throw PathError(path, "no such mode \"" + mode + "\"", 0);
        auto entry = Confinement::resolver().entry(path);
        OpenedEntry opened = openEntry(entry, path);
        if (S_ISLNK(opened.status.st_mode))
            return true;
        // Through the descriptor's own name in /proc: fchmod refuses a descriptor opened only as a
        // path, and the entry's name may have been given to another file since it was opened.
        return ::chmod(Confinement::pathOf(opened.fd.get()).c_str(), *bits) == 0 ||
               failed("Cannot change the mode of", path);
    });
}

} // namespace install::fileops
