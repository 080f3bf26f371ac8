#pragma once

// Checks of what a helper run left in an installation folder.

#include "PayloadEntries.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testsupport {

// Every entry of the payload lies in `p` as the archive describes it, with the given owner and (but
// for links, whose mode means nothing here) mode. Problems are collected, so that a wrong mode shows
// once rather than once per entry. Answers how many of the entries are links.
inline int expectInstalled(const std::string& payload, const std::string& p, uid_t owner, mode_t mode) {
    TempDir scratch;
    auto entries = payloadEntries(payload, scratch / "payload.zip");
    EXPECT_GT(entries.size(), 10U) << payload;
    std::string problems;
    int links = 0;
    for (const auto& entry : entries) {
        std::string path = p + "/" + entry.name;
        bool folder = entry.name.ends_with("/");
        if (folder)
            path.pop_back();
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) {
            problems += path + " missing\n";
            continue;
        }
        if (entry.link) {
            ++links;
            if (!S_ISLNK(st.st_mode))
                problems += path + " is no link\n";
        } else if (folder != S_ISDIR(st.st_mode) || (!folder && !S_ISREG(st.st_mode))) {
            problems += path + " is of the wrong kind\n";
        } else if (!folder && static_cast<std::uint64_t>(st.st_size) != entry.size) {
            problems += path + " has " + std::to_string(st.st_size) + " bytes\n";
        }
        if (st.st_uid != owner)
            problems += path + " belongs to " + std::to_string(st.st_uid) + "\n";
        if (!entry.link && (st.st_mode & 07777) != mode)
            problems += path + " has mode " + std::to_string(st.st_mode & 07777) + "\n";
        if (problems.size() > 2000)
            break;
    }
    EXPECT_THAT(problems, ::testing::IsEmpty()) << payload;
    EXPECT_FALSE(std::filesystem::exists(p + "/__MACOSX"));
    return links;
}

inline void expectOwnerAndMode(const std::string& path, uid_t owner, mode_t mode) {
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, owner) << path;
    EXPECT_EQ(st.st_mode & 07777, mode) << path;
}

} // namespace testsupport
