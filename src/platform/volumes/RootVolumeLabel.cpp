/*
 * Finds the root file system's label by matching device numbers: name takes the device that holds
 * "/", find looks for a link leading to that same block device, and decode turns the link's name
 * into the label. When a step fails or nothing matches, name answers with the fallback.
 */
#include "platform/volumes/RootVolumeLabel.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace platform::volumes {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
} // namespace

std::string RootVolumeLabel::name() {
    struct stat root;
    if (::stat("/", &root) != 0)
        return FALLBACK_NAME;
    return find(BY_LABEL_FOLDER, root.st_dev).value_or(FALLBACK_NAME);
}

std::optional<std::string> RootVolumeLabel::find(const std::string& byLabelFolder, dev_t device) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(byLabelFolder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string linkName = entry->d_name;
        if (linkName == "." || linkName == "..")
            continue;
        struct stat st;
        // stat follows the link, so st_rdev below is the number of the device it leads to;
        // dangling links are skipped.
        if (::stat((byLabelFolder + "/" + linkName).c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
            continue;
        std::string label = decode(linkName);
        if (st.st_rdev == device && !label.empty())
            return label;
    }
    return std::nullopt;
}

std::string RootVolumeLabel::decode(const std::string& linkName) {
    std::string label;
    for (std::size_t i = 0; i < linkName.size(); ++i) {
        // Needs a backslash, "x" and two hex digits: "My\x20Disk" becomes "My Disk" and "\x2f"
        // becomes ":". An incomplete escape, or one for a zero byte, stays as written.
        if (linkName[i] == '\\' && i + 3 < linkName.size() && linkName[i + 1] == 'x') {
            int high = hexValue(linkName[i + 2]);
            int low = hexValue(linkName[i + 3]);
            if (high >= 0 && low >= 0 && high * 16 + low != 0) {
                char c = static_cast<char>(high * 16 + low);
                label += c == '/' ? ':' : c;
                i += 3;
                continue;
            }
        }
        label += linkName[i];
    }
    return label;
}

} // namespace platform::volumes
