/*
 * Judges a folder by how many of the tag names exist in it. The full tests compare that count with
 * the size of TAG_FILES, so a change to the list changes them together.
 */
#include "install/engine/InstallRecognition.h"

#include "install/utils/PathUtils.h"

namespace install::engine {

using utils::PathUtils;

int InstallRecognition::countTagFiles(const std::string& folder) {
    if (!PathUtils::exists(folder))
        return 0;
    int count = 0;
    for (const std::string& name : TAG_FILES)
        if (PathUtils::exists(folder + "/" + name))
            ++count;
    return count;
}

bool InstallRecognition::hasAllTagFiles(const std::string& folder) {
    return countTagFiles(folder) == static_cast<int>(TAG_FILES.size());
}

InstallState InstallRecognition::classifyInstall(const std::string& path, bool partialAllowed) {
    if (!PathUtils::isDirectory(path))
        return InstallState::NotAnInstall;
    int count = countTagFiles(path + "/tags");
    if (count == static_cast<int>(TAG_FILES.size()))
        return InstallState::Full;
    // Reached only with fewer than all tags: three of five give Partial if allowed, otherwise
    // NotAnInstall. The old patch counts even with no tag at all.
    if (partialAllowed && (count > 0 || PathUtils::exists(path + "/plugins/Patch 1.2")))
        return InstallState::Partial;
    return InstallState::NotAnInstall;
}

bool InstallRecognition::isFullInstall(const std::string& path) {
    return classifyInstall(path, false) == InstallState::Full;
}

} // namespace install::engine
