// What an archive, or another local user, could make the extraction do as root beyond writing the
// archive's files: write into a file planted at a temporary name, write more than an entry declares,
// or make a program that runs with its owner's rights.

#include "install/fileops/ZipExtractor.h"

#include "install/engine/LzmaFixtures.h"
#include "install/engine/ZipFixtures.h"
#include "install/fileops/ZipArchive.h"
#include "install/fileops/ZipEntry.h"
#include "install/fileops/ZipEntryWriter.h"
#include "platform/fs/Descriptor.h"
#include "platform/fs/PrintableName.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/KernelSetting.h"
#include "support/NamePlanter.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using install::fileops::ZipArchive;
using install::fileops::ZipEntry;
using install::fileops::ZipEntryWriter;
using install::fileops::ZipExtractor;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::TempDir;

namespace fs = std::filesystem;

struct stat statOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot look at " + path);
    return st;
}

// The names in a folder that begin as the writer's temporary names do.
std::vector<std::string> temporaryNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().starts_with(".vorn-"))
            names.push_back(item.path().filename());
    return names;
}

class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

class ZipExtractionSafetyTest : public testing::Test {
protected:
    Umask mask{022};
    TempDir temp;
    std::string zip = temp / "payload.zip";
    std::string dest = temp.mkdir("install");

    // Extracts `zip` into `dest` with one thread; answers whether it succeeded, and the error output.
    std::pair<bool, std::string> extract() {
        int fd = ::open(dest.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + dest);
        testsupport::CaptureStderr capture;
        bool answer = ZipExtractor::extract(zip, fd, dest, 1);
        ::close(fd);
        return {answer, capture.text()};
    }

    std::string errorLine(const std::string& entry) const {
        return "Cannot extract \"" + platform::fs::PrintableName::of(entry) + "\" into " + dest + ": ";
    }
};

// An entry's uncompressed size, rewritten in place in its local header and in the central directory
// alike, so that the archive passes the consistency check made when it is opened (a size that the
// two disagree on is refused there). The data stays as the zip tool wrote it, and so does the CRC,
// which covers the whole data.
void declareSize(std::string& bytes, const std::string& name, std::uint32_t size) {
    auto field16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    struct Header {
        const char* signature;
        std::size_t nameLength, name, size;
    };
    for (const Header& header : {Header{"PK\x03\x04", 26, 30, 22}, Header{"PK\x01\x02", 28, 46, 24}}) {
        bool found = false;
        for (auto at = bytes.find(header.signature); at != std::string::npos && !found;
             at = bytes.find(header.signature, at + 4)) {
            found = at + header.name + name.size() <= bytes.size() &&
                    field16(at + header.nameLength) == name.size() &&
                    bytes.compare(at + header.name, name.size(), name) == 0;
            if (found)
                testsupport::putLittleEndian(bytes, at + header.size, size, 4);
        }
        if (!found)
            throw std::runtime_error(std::string("no header for ") + name);
    }
}

// libzip itself hands out every byte the data holds: for a stored entry it says the archive is
// inconsistent only after the last one, for a deflated one it says nothing at all. So the data is
// cut at the declared size as it comes, before more of it reaches the disk.
TEST_F(ZipExtractionSafetyTest, AnEntryHoldingMoreThanItDeclaresIsCutThereAndLeavesNothingAtItsName) {
    struct Case {
        const char* what;
        const char* zipOption;
        std::string content;
    };
    const Case cases[] = {
        {"stored", "-0", testsupport::randomBytes(300000, 3)},
        // Four MiB that deflate to a few KiB: what an archive that fills the disk looks like.
        {"deflated", "-9", std::string(4 << 20, '\0')},
    };
    constexpr std::uint32_t declared = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir build;
        build.write("tree/ok.txt", "written whole\n");
        build.write("tree/big.bin", c.content);
        ASSERT_TRUE(
            testsupport::runZipCommand(build / "tree", {c.zipOption, "-X", "-q", zip, "ok.txt", "big.bin"}));
        std::string bytes = testsupport::readFile(zip);
        declareSize(bytes, "big.bin", declared);
        testsupport::writeBytes(zip, bytes);
        fs::remove_all(dest);
        fs::create_directory(dest);
        // What stood at the name goes too: a later check must find the entry missing.
        testsupport::writeBytes(dest + "/big.bin", "an earlier installation's\n");

        auto [answer, errors] = extract();

        EXPECT_FALSE(answer);
        EXPECT_THAT(errors, HasSubstr(errorLine("big.bin") + "it holds more than its 1000 bytes\n"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dest + "/big.bin")));
        EXPECT_THAT(temporaryNamesIn(dest), IsEmpty());
        EXPECT_EQ(testsupport::readFile(dest + "/ok.txt"), "written whole\n");
        fs::remove(zip);
    }
}

// Extracted as root, a set-user-ID program of the archive's would run as root for whoever starts it,
// a set-group-ID folder would hand its group to what others make in it, and a sticky one would keep
// the installing user from removing what others put there.
TEST_F(ZipExtractionSafetyTest, SetUserIdSetGroupIdAndStickyBitsOfTheArchiveAreNeverSet) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root: only root keeps every one of these bits when it sets them";
    const std::map<std::string, mode_t> modes = {
        {"setuid", S_IFREG | 04755},         {"setgid", S_IFREG | 02755},
        {"sticky", S_IFREG | 01777},         {"every", S_IFREG | 07777},
        {"setuid folder/", S_IFDIR | 04755}, {"setgid folder/", S_IFDIR | 02755},
        {"sticky folder/", S_IFDIR | 01777}, {"every folder/", S_IFDIR | 07777},
    };
    std::vector<testsupport::ZipEntryFixture> entries;
    for (const auto& [name, mode] : modes) {
        if (S_ISDIR(mode)) {
            entries.push_back({name, "", testsupport::ZipEntryFixture::Folder});
            entries.push_back({name + "inside", "in a folder\n"});
        } else {
            entries.push_back({name, "#!/bin/sh\nid\n"});
        }
    }
    testsupport::writeZipWithLibzip(zip, entries);
    int error = 0;
    zip_t* archive = zip_open(zip.c_str(), 0, &error);
    ASSERT_TRUE(archive);
    for (const auto& [name, mode] : modes)
        ASSERT_EQ(zip_file_set_external_attributes(
                      archive, static_cast<zip_uint64_t>(zip_name_locate(archive, name.c_str(), 0)), 0,
                      ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(mode) << 16),
                  0)
            << name;
    ASSERT_EQ(zip_close(archive), 0);

    auto [answer, errors] = extract();

    ASSERT_TRUE(answer) << errors;
    std::size_t looked = 0;
    for (const auto& item : fs::recursive_directory_iterator(dest)) {
        const struct stat st = statOf(item.path());
        EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID | S_ISVTX), 0u) << item.path();
        ++looked;
    }
    EXPECT_EQ(looked, entries.size());
    // The permission bits themselves are kept, less the umask.
    EXPECT_EQ(statOf(dest + "/setuid").st_mode & 07777, 0755u);
    EXPECT_EQ(statOf(dest + "/sticky").st_mode & 07777, 0755u);
    EXPECT_EQ(statOf(dest + "/sticky folder").st_mode & 07777, 0755u);
}

// The extraction writes each entry under a temporary name in a folder other users may write, and
// the names run on from one prefix: whoever watches the folder sees the first and knows the next.
// A name planted there first is passed over, never opened: not a second name of root's own file,
// which would be overwritten and given the entry's mode, nor a file of the attacker's, which would
// become the installed file with its owner.
TEST_F(ZipExtractionSafetyTest, TemporaryNamesPlantedAheadOfTheWriterAreNeverWrittenInto) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root: the writer runs as root, the attacker drops to nobody";
    fs::permissions(temp.path(), fs::perms(0755));
    fs::permissions(dest, fs::perms(0777));
    const std::string secrets = temp.mkdir("root's");
    fs::permissions(secrets, fs::perms(0755));
    const std::string victim = temp.write("root's/secret", "root's secret\n");
    fs::permissions(victim, fs::perms(0600));
    const auto nobody = testsupport::Account::named("nobody");

    struct Case {
        const char* what;
        bool linksToTheVictim;
        int planting;   // names planted ahead of the writer
        bool mayGiveUp; // whether the entry may be given up rather than written
    };
    // Last: the setting it needs may be out of reach, and then the test ends there.
    const Case cases[] = {
        {"files of the attacker's", false, 8, true},
        // As many as the writer tries names: one who read its prefix must not make it give up.
        {"as many files of the attacker's as the writer would try", false, 64, false},
        {"second names of root's file", true, 8, true},
    };
    for (const Case& c : cases) {
        const int planting = c.planting;
        SCOPED_TRACE(c.what);
        std::optional<testsupport::KernelSetting> hardLinks;
        if (c.linksToTheVictim) {
            hardLinks.emplace("fs/protected_hardlinks", "0");
            if (!hardLinks->changed())
                GTEST_SKIP() << hardLinks->error();
        }
        for (const auto& item : fs::directory_iterator(dest))
            fs::remove_all(item.path());
        testsupport::writeZipWithLibzip(zip,
                                        {{"first", "the first entry\n"}, {"second", "the second entry\n"}});
        int code = 0;
        ZipArchive::Handle archive = ZipArchive::open(zip, code);
        ASSERT_TRUE(archive) << ZipArchive::errorText(code);
        const platform::fs::Descriptor opened(::open(dest.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(opened);
        const int folder = opened.get();
        ZipEntryWriter writer(archive.get(), 022);

        testsupport::NamePlanter planter(nobody, dest, ".vorn-", planting,
                                         c.linksToTheVictim ? std::optional(victim) : std::nullopt);
        writer.write(ZipEntry::read(archive.get(), 0), folder, "first");
        const std::vector<std::string> planted = planter.planted();
        ASSERT_EQ(planted.size(), static_cast<std::size_t>(planting));
        std::optional<std::string> failure;
        try {
            writer.write(ZipEntry::read(archive.get(), 1), folder, "second");
        } catch (const std::exception& error) {
            failure = error.what();
        }

        EXPECT_EQ(testsupport::readFile(victim), "root's secret\n");
        EXPECT_EQ(statOf(victim).st_mode & 07777, 0600u);
        for (const auto& name : planted) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0) {
                ADD_FAILURE() << name << " was taken from the attacker: the writer made an entry of it";
                continue;
            }
            EXPECT_EQ(testsupport::readFile(name), c.linksToTheVictim ? "root's secret\n" : "planted\n")
                << name;
            EXPECT_EQ(st.st_uid, c.linksToTheVictim ? 0u : nobody.uid) << name;
        }
        const std::string second = dest + "/second";
        EXPECT_TRUE(c.mayGiveUp || !failure) << failure.value_or("");
        if (failure) {
            // Giving the entry up is fine: a later check finds it missing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(second))) << *failure;
        } else {
            // Written into a file of its own, which no other name shares.
            const struct stat st = statOf(second);
            EXPECT_EQ(testsupport::readFile(second), "the second entry\n");
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
        }
    }
}

} // namespace
