#pragma once

#include "install/utils/ChildProcess.h"

#include <zip.h>

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// One entry of the zip inside a payload, as the archive's directory describes it.
struct PayloadEntry {
    std::string name; // as stored; a folder's ends with "/"
    std::uint64_t size = 0;
    bool link = false;
};

// The entries of a payload, read independently of the installer: the LZMA container decoded by the
// xz tool into `scratchZip`, whose directory libzip then lists. "__MACOSX" entries are left out, as
// the installer never puts them into the game folder.
inline std::vector<PayloadEntry> payloadEntries(const std::string& payload, const std::string& scratchZip) {
    {
        auto xz = install::utils::ChildProcess::start({"/usr/bin/xz", "--format=lzma", "-dc", payload});
        std::ofstream out(scratchZip, std::ios::binary);
        std::uint8_t buffer[65536];
        size_t n;
        while ((n = xz->getInputStream().read(buffer, sizeof buffer)) > 0)
            out.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(n));
        if (xz->waitFor() != 0)
            throw std::runtime_error("xz cannot decode " + payload);
    }
    int error = 0;
    zip_t* archive = zip_open(scratchZip.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        throw std::runtime_error("libzip cannot open " + scratchZip);
    std::vector<PayloadEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        std::string name = st.name;
        if (name.rfind("__MACOSX", 0) == 0)
            continue;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        bool link = system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
        entries.push_back({name, st.size, link});
    }
    zip_discard(archive);
    return entries;
}

} // namespace testsupport
