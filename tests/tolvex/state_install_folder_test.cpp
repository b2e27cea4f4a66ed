// The install folder from the library's own location: the folders a
// library's path implies, and the first of them that holds the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "log_test_support.h"
#include "scratch_dir.h"
#include "state_install_folder.h"
#include "state_module.h"

namespace {

// Makes folder/Impl/conf/Tolvex.conf.
void PlaceConfFile(const std::string &folder)
{
    std::filesystem::create_directories(folder + "/Impl/conf");
    WriteTextFile(folder + "/Impl/conf/Tolvex.conf", "SUPPORTED_DEVICE:X;\n");
}

bool SameFolder(const std::string &a, const std::string &b)
{
    return std::filesystem::path(a).lexically_normal() ==
           std::filesystem::path(b).lexically_normal();
}

TEST(OwnInstallFolder, TheBuiltLibraryFindsTheBuildTreesFolder)
{
    if (!std::filesystem::path(TOLVEX_LIBRARY_FILE).is_absolute())
        GTEST_SKIP() << "the build names the library by a path this host does not take as full";
    const std::vector<std::string> folders = OwnInstallFolderCandidates(TOLVEX_LIBRARY_FILE);
    ASSERT_FALSE(folders.empty());
    EXPECT_TRUE(SameFolder(folders.front(), QUARTO_INSTALL_FOLDER)) << folders.front();
    EXPECT_TRUE(SameFolder(FirstInstallFolderWithConfFile(folders), QUARTO_INSTALL_FOLDER));
}

TEST(OwnInstallFolder, TheFirstFolderThatHoldsTheFileWins)
{
    ScratchDir dir;
    const std::string empty = dir.file("empty"), second = dir.file("second"),
                      third = dir.file("third");
    std::filesystem::create_directories(empty);
    PlaceConfFile(second);
    PlaceConfFile(third);
    EXPECT_EQ(FirstInstallFolderWithConfFile({empty, second, third}), second);
    EXPECT_EQ(FirstInstallFolderWithConfFile({empty}), "");
    EXPECT_EQ(FirstInstallFolderWithConfFile({}), "");
}

TEST(OwnInstallFolder, AFolderTooLongForThePathIsPassedOver)
{
    ScratchDir dir;
    std::string deep = dir.file("d");
    while (deep.size() + sizeof kConfFileSuffix <= kConfFileNameSize)
        deep += "/deeper";
    PlaceConfFile(deep);
    const std::string fits = dir.file("fits");
    PlaceConfFile(fits);
    EXPECT_EQ(FirstInstallFolderWithConfFile({deep, fits}), fits);
}

// Nothing relative: a library named without a full path would make the
// current folder the place to look, and any file there could stand in.
TEST(OwnInstallFolder, ARelativeLibraryPathGivesNoFolder)
{
    ScratchDir dir;
    PlaceConfFile(dir.path());
    PlaceConfFile(dir.file("quarto"));
    CurrentDirectoryScope inScratch(dir.path());
    EXPECT_TRUE(OwnInstallFolderCandidates("libTolvex.so").empty());
    EXPECT_TRUE(OwnInstallFolderCandidates("lib/libTolvex.so").empty());
    EXPECT_TRUE(OwnInstallFolderCandidates("").empty());
}

}  // namespace
