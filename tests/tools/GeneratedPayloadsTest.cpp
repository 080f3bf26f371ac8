// The three payloads the build puts into the bundle: real LZMA containers holding real zip archives
// with the files each installation type needs.

#include "support/ChildRun.h"
#include "ZipListing.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using toolstest::ZipEntry;

// One row of the table below, run through every parameterised test. The names in `expected` are
// compared whole with the archive's own, so a folder must be written with its trailing slash.
struct PayloadCase {
    const char* file;
    std::size_t minEntries;
    std::uint64_t minUnpacked;
    std::vector<std::string> expected; // entries that must be there, files and folders
    std::string executable;            // one entry that must extract as an executable file
};

// GoogleTest finds this overload by its name and argument type, and prints the file name in a
// failure instead of the struct's raw bytes.
void PrintTo(const PayloadCase& payload, std::ostream* out) {
    *out << payload.file;
}

// The entry counts and sizes are lower limits, so content can be added without touching them; the
// names must match exactly. The first row asks for at least 2 * 1048576 = 2097152 unpacked bytes.
const PayloadCase CASES[] = {
    {"required.zip.7z",
     300,
     2 * 1048576,
     {"Vorn II.app/", "Vorn II.app/Contents/", "Vorn II.app/Contents/Info.plist",
      "Vorn II.app/Contents/PkgInfo", "Vorn II.app/Contents/MacOS/Vorn II", "maps/", "campaigns/", "sounds/",
      "graphics/", "plugins/", "Read Me 1.8.0.txt", "__MACOSX/"},
     "Vorn II.app/Contents/MacOS/Vorn II"},
    {"tools.zip.7z",
     20,
     100 * 1024,
     {"Grell.app/", "Grell.app/Contents/MacOS/Grell", "Mordance.app/", "Mordance.app/Contents/MacOS/Mordance",
      "Grell & Mordance Docs/", "Grell & Mordance Docs/index.html", "__MACOSX/"},
     "Mordance.app/Contents/MacOS/Mordance"},
    {"ppcapp.zip.7z",
     5,
     50 * 1024,
     {"Vorn II (PowerPC)/", "Vorn II (PowerPC)/Vorn II.app/Contents/MacOS/Vorn II", "__MACOSX/"},
     "Vorn II (PowerPC)/Vorn II.app/Contents/MacOS/Vorn II"},
};

std::string resource(const char* name) {
    return std::string(VORN_BUNDLE_RESOURCES) + "/" + name;
}

// Answers fewer than `count` bytes when the file is shorter, and an empty string when it cannot be
// opened, because the string is cut to what the stream really read. Check the size before indexing
// into it.
std::string readBytes(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The first byte is the lowest: 00 00 80 00 gives 0x80 << 16 = 8388608. The cast through unsigned
// char keeps bytes from 0x80 up from being sign-extended over the higher bits. Indexing is
// unchecked, so `at + count` must lie within `bytes`, and `count` may be 8 at most.
std::uint64_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

class GeneratedPayloadsTest : public testing::TestWithParam<PayloadCase> {
protected:
    // Decodes the payload afresh for each test. A failed ASSERT here keeps the test body from
    // running, so the bodies can rely on `zip_` being a decoded file.
    void SetUp() override {
        payload_ = resource(GetParam().file);
        ASSERT_TRUE(fs::is_regular_file(payload_)) << payload_ << " was not generated";
        zip_ = temp_ / "payload.zip";
        const auto decoded = toolstest::decodePayload(payload_, zip_);
        ASSERT_EQ(decoded.status, 0) << decoded.output;
    }

    TempDir temp_;
    std::string payload_;
    std::string zip_;
};

// An LZMA "alone" header is 13 bytes: one for the properties, four for the dictionary size and
// eight for the unpacked length.
TEST_P(GeneratedPayloadsTest, HeaderStatesValidPropertiesAndTheZipLength) {
    const std::string header = readBytes(payload_, 13);
    ASSERT_EQ(header.size(), 13U);
    const auto properties = static_cast<unsigned char>(header[0]);
    // The byte packs (pb * 5 + lp) * 9 + lc, so 225 = 5 * 45 is the first value that needs a pb of
    // 5, and 93 = 2 * 45 + 0 * 9 + 3.
    EXPECT_LT(properties, 225) << "pb above 4";
    EXPECT_EQ(properties, 93) << "lc 3, lp 0, pb 2, the encoder's defaults";
    const std::uint64_t dictionary = littleEndian(header, 1, 4);
    EXPECT_GE(dictionary, 4096U);
    EXPECT_LT(dictionary, 1ULL << 31) << "a negative dictionary size is refused by the installer";
    // The format also allows a length of all ones, meaning unknown. Equality with the real length
    // rules that out too.
    EXPECT_EQ(littleEndian(header, 5, 8), fs::file_size(zip_)) << "the stated size is the zip's length";
    EXPECT_GE(fs::file_size(zip_), GetParam().minUnpacked);
}

// unzip answers 1 for mere warnings, so a status of 0 asks for more than readable data.
TEST_P(GeneratedPayloadsTest, ZipPassesUnzipsOwnTest) {
    const auto tested = testsupport::runChild({"/usr/bin/unzip", "-t", zip_});
    EXPECT_EQ(tested.status, 0) << tested.output;
    EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;
}

TEST_P(GeneratedPayloadsTest, HoldsTheExpectedEntriesWithFolderEntriesBeforeTheirContents) {
    const std::vector<ZipEntry> entries = toolstest::listZip(zip_);
    EXPECT_GE(entries.size(), GetParam().minEntries);
    std::set<std::string> seen;
    // For "Vorn II.app/Contents/Info.plist" the inner loop looks up "Vorn II.app/" and then "Vorn
    // II.app/Contents/". It stops before a slash that ends the name, so a folder entry is not
    // asked to precede itself.
    for (const auto& entry : entries) {
        // Every folder on the way to an entry has its own entry, earlier in the archive.
        for (std::size_t slash = entry.name.find('/');
             slash != std::string::npos && slash + 1 < entry.name.size();
             slash = entry.name.find('/', slash + 1)) {
            EXPECT_TRUE(seen.count(entry.name.substr(0, slash + 1)))
                << "no folder entry before " << entry.name;
        }
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name << " twice";
        EXPECT_EQ(entry.name.find(".."), std::string::npos) << entry.name;
        EXPECT_NE(entry.name.front(), '/') << entry.name;
        const bool folder = entry.name.back() == '/';
        // listZip gives mode 0 to entries not made on Unix, so a folder entry without Unix
        // attributes fails here as well.
        EXPECT_EQ(folder, S_ISDIR(entry.unixMode)) << entry.name;
        if (folder) {
            EXPECT_EQ(entry.size, 0U) << entry.name;
        }
    }
    for (const auto& name : GetParam().expected)
        EXPECT_TRUE(seen.count(name)) << name << " missing";
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const ZipEntry& entry) {
        return entry.name.rfind("__MACOSX/", 0) == 0 && entry.name.find("/._") != std::string::npos;
    })) << "no AppleDouble file under __MACOSX";
}

TEST_P(GeneratedPayloadsTest, ExtractsAsTheInstallerExtractsIt) {
    const std::string folder = temp_.mkdir("installed");
    // In unzip's patterns the star also matches slashes, so this one leaves out the whole tree,
    // however deep.
    const auto extracted =
        testsupport::runChild({"/usr/bin/unzip", "-o", "-qq", zip_, "-x", "__MACOSX/*", "-d", folder});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    EXPECT_FALSE(fs::exists(folder + "/__MACOSX"));

    // Every promised file is there with its promised length; links lead somewhere inside.
    for (const auto& entry : toolstest::listZip(zip_)) {
        if (entry.name.rfind("__MACOSX", 0) == 0)
            continue;
        const fs::path path = fs::path(folder) / entry.name;
        // Links are sorted out first because is_directory and is_regular_file follow them.
        // is_symlink looks at the link itself, while exists looks at its target.
        if (S_ISLNK(entry.unixMode)) {
            ASSERT_TRUE(fs::is_symlink(path)) << entry.name;
            EXPECT_TRUE(fs::exists(path)) << entry.name << " leads nowhere";
            const auto target = fs::weakly_canonical(path).string();
            // The slash after `folder` keeps a sibling such as "installed2" from counting as
            // inside. The comparison is textual, so `folder` itself must be a path without links.
            EXPECT_EQ(target.rfind(folder + "/", 0), 0U) << entry.name << " leads outside: " << target;
        } else if (S_ISDIR(entry.unixMode)) {
            EXPECT_TRUE(fs::is_directory(path)) << entry.name;
        } else {
            ASSERT_TRUE(fs::is_regular_file(path)) << entry.name;
            EXPECT_EQ(fs::file_size(path), entry.size) << entry.name;
        }
    }
    // A missing file has no permissions at all, so it fails the check below just as a
    // non-executable one does.
    const auto permissions = fs::status(fs::path(folder) / GetParam().executable).permissions();
    EXPECT_NE(permissions & fs::perms::owner_exec, fs::perms::none);
}

// Test names may hold only letters, digits and underscores, so the name is cut at its first dot:
// "required.zip.7z" becomes "required".
INSTANTIATE_TEST_SUITE_P(Bundle, GeneratedPayloadsTest, testing::ValuesIn(CASES), [](const auto& info) {
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
});

// The payloads are made to be compressible like a real game, neither stored raw nor trivially small.
TEST(GeneratedPayloadCompression, RequiredPayloadCompressesLikeRealGameFiles) {
    const std::string payload = resource("required.zip.7z");
    const std::uint64_t packed = fs::file_size(payload);
    // The unpacked length comes from the header, which saves decoding the payload. A missing file
    // never gets this far, as file_size throws first.
    const std::uint64_t unpacked = littleEndian(readBytes(payload, 13), 5, 8);
    const double ratio = static_cast<double>(unpacked) / static_cast<double>(packed);
    // For 2097152 unpacked bytes the limits allow a payload of roughly 350000 to 1613000 bytes.
    EXPECT_GT(ratio, 1.3);
    EXPECT_LT(ratio, 6.0);
}

} // namespace
