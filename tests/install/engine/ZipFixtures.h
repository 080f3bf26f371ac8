#pragma once

// Real zip archives for the extraction tests, made three ways: with libzip, with Info-ZIP's own
// "zip" command, and byte by byte where no tool would write what a test needs (sizes of several GiB).

#include "support/ChildRun.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

struct ZipEntryFixture {
    enum Kind { File, Folder, Link };
    std::string name;
    std::string content; // a file's bytes, or a link's target
    Kind kind = File;
};

// Writes an archive with libzip, entries in the order given.
inline void writeZipWithLibzip(const std::string& path, const std::vector<ZipEntryFixture>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed: " + std::to_string(error));
    for (const auto& entry : entries) {
        zip_int64_t index;
        if (entry.kind == ZipEntryFixture::Folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The entries outlive zip_close, which is when libzip reads the buffers.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
        if (entry.kind == ZipEntryFixture::Link)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("zip_close failed: ") + zip_strerror(archive));
}

// Runs Info-ZIP's "zip" in `folder` with the given arguments; true for exit status 0.
inline bool runZipCommand(const std::string& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/zip");
    return runChild(arguments, "", folder).status == 0;
}

// An archive written byte by byte: each entry declares `size` uncompressed bytes but holds only an
// empty deflate block, so sizes of several GiB cost nothing. Sizes past 32 bits use zip64 fields.
struct CraftedEntry {
    std::string name;
    std::uint64_t size;
};

inline std::string craftZip(const std::vector<CraftedEntry>& entries) {
    auto put16 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    };
    auto put32 = [&](std::string& out, std::uint32_t v) {
        put16(out, v & 0xffff);
        put16(out, v >> 16);
    };
    auto put64 = [&](std::string& out, std::uint64_t v) {
        put32(out, static_cast<std::uint32_t>(v));
        put32(out, static_cast<std::uint32_t>(v >> 32));
    };
    const std::string data("\x03\x00", 2); // one empty final deflate block
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        bool zip64 = entry.size >= 0xffffffffu;
        std::string extra;
        if (zip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, entry.size);
            put64(extra, data.size());
        }
        auto offset = static_cast<std::uint32_t>(archive.size());
        std::uint32_t size32 = zip64 ? 0xffffffffu : static_cast<std::uint32_t>(entry.size);
        std::uint32_t compressed32 = zip64 ? 0xffffffffu : static_cast<std::uint32_t>(data.size());
        std::uint32_t needed = zip64 ? 45 : 20;

        put32(archive, 0x04034b50);
        put16(archive, needed);
        put16(archive, 0);      // flags
        put16(archive, 8);      // deflate
        put16(archive, 0);      // time
        put16(archive, 0x0021); // 1980-01-01
        put32(archive, 0);      // crc
        put32(archive, compressed32);
        put32(archive, size32);
        put16(archive, static_cast<std::uint32_t>(entry.name.size()));
        put16(archive, static_cast<std::uint32_t>(extra.size()));
        archive += entry.name + extra + data;

        put32(directory, 0x02014b50);
        put16(directory, (3u << 8) | 45); // made on Unix
        put16(directory, needed);
        put16(directory, 0);
        put16(directory, 8);
        put16(directory, 0);
        put16(directory, 0x0021);
        put32(directory, 0);
        put32(directory, compressed32);
        put32(directory, size32);
        put16(directory, static_cast<std::uint32_t>(entry.name.size()));
        put16(directory, static_cast<std::uint32_t>(extra.size()));
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, static_cast<std::uint32_t>(S_IFREG | 0644) << 16);
        put32(directory, offset);
        directory += entry.name + extra;
    }
    auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testsupport
