#pragma once

#include "PayloadEntry.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tools::payload {

// The ordered entries of one payload. Every folder on the way to an entry gets its own folder entry,
// placed before the first entry inside it, as archivers that walk a tree write them.
class PayloadTree {
public:
    explicit PayloadTree(std::uint64_t seed = 1) : seed_(seed) {}

    void setSeed(std::uint64_t seed) { seed_ = seed; }
    std::uint64_t seed() const { return seed_; }
    // Whether files are stored as they are (the container's LZMA stream does the compressing) or
    // deflated inside the zip as well.
    void setDeflate(bool deflate) { deflate_ = deflate; }
    bool deflate() const { return deflate_; }

    // Names are relative, "/"-separated, without "." or ".." components. A name given twice, or
    // one that would put an entry inside a file, throws std::invalid_argument.
    void addFolder(const std::string& name);
    void addFile(PayloadEntry file);
    void addLink(const std::string& name, const std::string& target);
    // The "__MACOSX/" entry holding the Finder information of `name`: its type and creator codes.
    void addFinderInfo(const std::string& name, const std::string& type, const std::string& creator);

    const std::vector<PayloadEntry>& entries() const { return entries_; }
    std::size_t fileCount() const;
    std::uint64_t contentBytes() const;

private:
    void addParents(const std::string& name);
    void add(PayloadEntry entry);
    static void checkName(const std::string& name);

    std::uint64_t seed_;
    bool deflate_ = false;
    std::vector<PayloadEntry> entries_;
    std::set<std::string> names_;
    std::set<std::string> nonFolders_;
};

} // namespace tools::payload
