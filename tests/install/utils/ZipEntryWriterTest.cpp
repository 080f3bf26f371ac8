#include "install/utils/ZipEntryWriter.h"

#include "install/engine/ZipFixtures.h"
#include "install/utils/ZipArchive.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

using install::utils::ZipArchive;
using install::utils::ZipEntry;
using install::utils::ZipEntryWriter;

// The writer reads through its own handle on the archive; had the file been replaced since the
// entry was described, the entry at that index would be another with the same name.
TEST(ZipEntryWriterTest, AnEntryThatDiffersInTheWritersHandleIsNotWritten) {
    testsupport::TempDir temp;
    testsupport::writeZipWithLibzip(temp / "described.zip", {{"name", "described content"}});
    testsupport::writeZipWithLibzip(temp / "read.zip", {{"name", "other content"}});
    testsupport::writeBytes(temp / "name", "old");
    int code = 0;
    ZipArchive::Handle described = ZipArchive::open(temp / "described.zip", code);
    ZipArchive::Handle read = ZipArchive::reopen(temp / "read.zip", code);
    ASSERT_TRUE(described && read);
    int folder = ::open(temp.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    ZipEntryWriter writer(read.get(), 022);
    try {
        writer.write(ZipEntry::read(described.get(), 0), folder, "name");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the archive changed while it was extracted");
    }
    ::close(folder);

    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(temp.path()))
        left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"described.zip", "read.zip"}));
}

} // namespace
