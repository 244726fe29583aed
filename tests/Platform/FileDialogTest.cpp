/*
 * Tests the plain helpers behind the file dialog: splitting a '|'-separated extension list,
 * building one filter per extension plus a trailing all-files filter, and adding a default
 * extension when saving.
 */
#include "Platform/FileDialog.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

// Leading, trailing and doubled bars would give empty pieces; all of them are dropped, and empty
// text gives an empty list.
TEST(FileDialog, SplitsExtensionsAndDropsEmptyPieces)
{
    struct {
        const char* text;
        Strings expected;
    } cases[] = {
        {"png|jpg", {"png", "jpg"}},
        {"", {}},
        {"|png||jpg|", {"png", "jpg"}},
        {"qdb", {"qdb"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitExtensions(c.text), c.expected) << c.text;
}

TEST(FileDialog, FiltersEndWithAllFiles)
{
    std::vector<FileFilter> filters = BuildFileFilters({"png", "jpg"});
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].displayName, "png files");
    EXPECT_EQ(filters[0].pattern, "*.png");
    EXPECT_EQ(filters[1].pattern, "*.jpg");
    EXPECT_EQ(filters[2].displayName, "All files");
    EXPECT_EQ(filters[2].pattern, "*.*");

    std::vector<FileFilter> onlyAll = BuildFileFilters({});
    ASSERT_EQ(onlyAll.size(), 1u);
    EXPECT_EQ(onlyAll[0].displayName, "All files");
}

// Only the last path component is checked for a dot, with either '/' or '\\' as separator, so
// "my.dir" does not count. The first extension is the one added, and an empty list leaves the path
// as it is.
TEST(FileDialog, SaveAddsTheFirstExtensionOnlyWhenTheNameHasNoDot)
{
    struct {
        const char* path;
        Strings extensions;
        const char* expected;
    } cases[] = {
        {"/home/me/shot", {"png", "jpg"}, "/home/me/shot.png"},
        {"/home/me/shot.jpg", {"png"}, "/home/me/shot.jpg"},
        {"/home/my.dir/shot", {"png"}, "/home/my.dir/shot.png"},
        {"/home/me/shot", {}, "/home/me/shot"},
        {"C:\\my.dir\\shot", {"png"}, "C:\\my.dir\\shot.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyDefaultExtension(c.path, c.extensions), c.expected) << c.path;
}
