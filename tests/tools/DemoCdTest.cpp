// The demo CD the build makes, and democdbuilder run again over an existing folder.

#include "support/ChildRun.h"

#include "install/utils/FileTypeCreatorUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using install::utils::FileTypeCreatorUtils;
using install::utils::TypeCreator;
using testsupport::TempDir;

const std::string BUILDER = std::string(VORN_BINARY_DIR) + "/tools/democdbuilder";

struct TagCase {
    const char* name;
    TypeCreator codes;
};

const TagCase TAGS[] = {
    {"international small install", {0, 0}},
    {"international large install", {0, 0}},
    {"small install", {FileTypeCreatorUtils::code("vTAG"), FileTypeCreatorUtils::code("VRN2")}},
    {"medium install", {FileTypeCreatorUtils::code("vTAG"), FileTypeCreatorUtils::code("VRN2")}},
    {"large install", {FileTypeCreatorUtils::code("vTAG"), FileTypeCreatorUtils::code("VRN2")}},
};

bool keepsUserAttributes(const TempDir& folder) {
    const std::string probe = folder.write("probe", "x");
    FileTypeCreatorUtils::setFileTypeAndCreator(probe, TypeCreator{1, 2});
    const bool kept = FileTypeCreatorUtils::getFileTypeAndCreator(probe) == TypeCreator{1, 2};
    fs::remove(probe);
    return kept;
}

void expectTagFiles(const std::string& cd, bool withCodes) {
    for (const auto& tag : TAGS) {
        const std::string path = cd + "/tags/" + tag.name;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_GT(fs::file_size(path), 0U) << path << ": the copy task has bytes to count";
        if (withCodes) {
            EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(path), tag.codes) << tag.name;
        }
    }
}

TEST(DemoCdTest, BuiltCdHoldsTheFiveTagFilesSomeWithCodes) {
    const TempDir probe;
    expectTagFiles(std::string(VORN_BINARY_DIR) + "/demo/Vorn II CD", keepsUserAttributes(probe));
}

TEST(DemoCdTest, RemakingTheCdDropsCodesThatNoLongerBelong) {
    const TempDir cd;
    if (!keepsUserAttributes(cd))
        GTEST_SKIP() << "the temporary folder keeps no user attributes";
    const std::string stale = cd.write("tags/international small install", "old");
    FileTypeCreatorUtils::setFileTypeAndCreator(stale, TypeCreator{FileTypeCreatorUtils::code("TEXT"), 7});
    const std::string other = cd.write("tags/Read Me", "left alone");

    const auto made = testsupport::runChild({BUILDER, cd.path()});
    ASSERT_EQ(made.status, 0) << made.output;
    expectTagFiles(cd.path(), true);
    EXPECT_EQ(testsupport::readFile(other), "left alone");
}

TEST(DemoCdTest, CdFolderThatCannotBeMadeFails) {
    const TempDir temp;
    const std::string file = temp.write("not a folder", "x");
    const auto made = testsupport::runChild({BUILDER, file + "/Vorn II CD"});
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.output.find("democdbuilder: "), std::string::npos) << made.output;
}

} // namespace
