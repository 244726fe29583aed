/*
 * Tests that FindMusicFile resolves soundfile names as Windows would, with backslashes or slashes
 * and any letter case, inside a temporary demo folder made the working directory. The fixture
 * builds the folder before each test and restores the previous working directory after it. Lookups
 * that succeed must set the path and print nothing. Ambiguous names, and names that reach outside
 * the folder, must fail, leave the path as it was and print an error starting with "[ERR] ".
 */
#include "Demo/MusicLookup.h"

#include "CaptureStdout.h"
#include "Demo/MusicTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A demo folder as the working directory, holding empty files by name.
class MusicLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = std::filesystem::current_path();
        // The cases use relative names, so the working directory must be the temporary folder
        // until TearDown puts `saved` back.
        std::filesystem::current_path(folder / "");
        std::filesystem::create_directory("Music");
        // Each file gets one byte. exact.ogg/EXACT.ogg and Twin.ogg/twin.OGG differ only in case,
        // which gives the exact-match and the ambiguous cases.
        for (const char* name : {"Music/Ovr.IT", "song.wav", "exact.ogg", "EXACT.ogg", "Twin.ogg", "twin.OGG"})
            std::ofstream(name).put('x');
    }
    void TearDown() override { std::filesystem::current_path(saved); }

    TempFolder folder;
    std::filesystem::path saved;
};

}  // namespace

TEST_F(MusicLookupTest, NamesResolveAsOnWindows)
{
    struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"Music\\Ovr.IT", "Music/Ovr.IT"},
        {"music\\ovr.it", "Music/Ovr.IT"},
        {"MUSIC/OVR.IT", "Music/Ovr.IT"},
        {"music\\\\ovr.it", "Music/Ovr.IT"},
        {"./SONG.WAV", "./song.wav"},
        {"exact.ogg", "exact.ogg"},  // as written first, though EXACT.ogg matches too
        {"EXACT.ogg", "EXACT.ogg"},
        {"music\\missing.it", "Music/missing.it"},  // not there: opening it fails and names it
        {"Missing\\ovr.it", "Missing/ovr.it"},
    };
    for (const auto& c : cases) {
        // A value no case expects, so the check below shows the lookup wrote the path.
        std::string path = "unchanged";
        CaptureStdout out;
        EXPECT_TRUE(FindMusicFile(c.name, path)) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(out.Finish(), "") << c.name;
    }
}

TEST_F(MusicLookupTest, AmbiguousOrEscapingNamesFail)
{
    struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"TWIN.ogg", "soundfile TWIN.ogg matches more than one file: Twin.ogg and twin.OGG"},
        {"../song.wav", "soundfile refused: the music must lie in the demo's folder: ../song.wav"},
        {"music\\..\\..\\song.wav", "must lie in the demo's folder"},
        {"/etc/passwd", "must lie in the demo's folder"},
        {"\\song.wav", "must lie in the demo's folder"},
        {"C:\\song.wav", "must lie in the demo's folder"},
    };
    for (const auto& c : cases) {
        std::string path = "unchanged";
        CaptureStdout out;
        EXPECT_FALSE(FindMusicFile(c.name, path)) << c.name;
        EXPECT_EQ(path, "unchanged");
        const std::string text = out.Finish();
        // rfind from position 0 can only match at the very start, so this checks the output begins
        // with the error tag.
        EXPECT_EQ(text.rfind("[ERR] ", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}
