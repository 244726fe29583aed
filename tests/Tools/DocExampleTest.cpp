// The demo makers' reference (docs/making-demos.md) and its example demo:
// the example is built with its own make.sh, captured by the player, and its
// frames show what the reference says it shows; the files the reference
// shows are the files in docs/example, and every path it names exists.
#include "App/CaptureRun.h"
#include "Demo/MusicTestFiles.h"
#include "Resource/DemoArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kRepository = fs::path(ASTER_TEST_DATA).parent_path().parent_path();
const fs::path kReference = kRepository / "docs" / "making-demos.md";
const fs::path kExample = kRepository / "docs" / "example";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text of the fenced block that starts at lines[open] (its "```" line),
// each line ending in a line feed, and in `close` the index of its end line.
std::string FencedBlock(const std::vector<std::string>& lines, size_t open, size_t& close)
{
    std::string text;
    for (close = open + 1; close < lines.size() && lines[close].rfind("```", 0) != 0; ++close)
        text += lines[close] + "\n";
    return text;
}

// The block after the line `caption`, which must be followed by a blank line.
std::string BlockAfter(const std::vector<std::string>& lines, const std::string& caption)
{
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        size_t close = 0;
        if (lines[i] == caption && lines[i + 1].empty() && lines[i + 2].rfind("```", 0) == 0)
            return FencedBlock(lines, i + 2, close);
    }
    return {};
}

// The mean of the 2x2 pixels at column x and row y from the top, as R, G, B.
std::vector<double> Probe(const Image& image, int x, int y)
{
    std::vector<double> mean(3, 0.0);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            std::vector<int> p = PixelFromTop(image, x + dx, y + dy);
            for (int c = 0; c < 3; ++c)
                mean[c] += p[c] / 4.0;
        }
    return mean;
}

void ExpectColour(const std::vector<double>& got, double r, double g, double b, double tolerance)
{
    EXPECT_NEAR(got[0], r, tolerance);
    EXPECT_NEAR(got[1], g, tolerance);
    EXPECT_NEAR(got[2], b, tolerance);
}

}  // namespace

// Each file shown under a caption "`docs/example/NAME`...:" is that file as
// it is, and every docs/example path the reference names exists.
TEST(DocExample, ReferenceShowsTheExampleFilesAsTheyAre)
{
    const std::vector<std::string> lines = Lines(ReadWholeFile(kReference.string()));
    ASSERT_FALSE(lines.empty()) << kReference;
    const std::regex caption("^`docs/example/([^`]+)`.*:$");
    std::set<std::string> shown;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        std::smatch match;
        if (!std::regex_match(lines[i], match, caption) || !lines[i + 1].empty() || lines[i + 2].rfind("```", 0) != 0)
            continue;
        size_t close = 0;
        SCOPED_TRACE(match[1].str());
        EXPECT_EQ(FencedBlock(lines, i + 2, close), ReadWholeFile((kExample / match[1].str()).string()));
        shown.insert(match[1].str());
    }
    EXPECT_EQ(shown, (std::set<std::string>{"demo.lua", "lit.fx", "make.sh", "post.fx", "sync/demo.lua",
                                            "sync/flash.fx", "sync/lit.fx", "sync/sync.rocket"}));

    const std::regex path("docs/example/[A-Za-z0-9_./-]*");
    int named = 0;
    for (const std::string& line : lines)
        for (auto it = std::sregex_iterator(line.begin(), line.end(), path); it != std::sregex_iterator(); ++it) {
            std::string name = it->str();
            while (!name.empty() && name.back() == '.')  // the end of a sentence
                name.pop_back();
            EXPECT_TRUE(fs::exists(kRepository / name)) << name;
            ++named;
        }
    EXPECT_GT(named, 4);
}

namespace {

// Builds the example (or the one in the subfolder of docs/example) into
// folder/example with its own make.sh.
std::string MakeExample(const TempFolder& folder, const std::string& subfolder = "")
{
    const std::string out = folder / "example";
    const std::string make = "sh '" + (kExample / subfolder / "make.sh").string() + "' " ASTER_BINARY_DIR " '" + out +
                             "' > '" + (folder / "make.log") + "' 2>&1";
    EXPECT_EQ(std::system(make.c_str()), 0) << ReadWholeFile(folder / "make.log");
    return out;
}

void ExpectNoProblemLine(const std::string& log)
{
    for (const std::string& line : Lines(log)) {
        EXPECT_EQ(line.find("[ERR]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[WRN]"), std::string::npos) << line;
    }
}

}  // namespace

// What a newcomer sees first: the example as make.sh builds it, with its own
// music, loads and plays under --strict without one warning or error line
// (what the --dev overlay would show), and its beeps light the bars in turn.
TEST(DocExample, ItPlaysWithoutAWarningOrErrorLine)
{
    TempFolder folder;
    const std::string out = MakeExample(folder);
    ASSERT_TRUE(fs::exists(out + "/music.ogg"));
    CaptureRun run = RunAster("--demo " + out + "/demo.qdb --strict --capture " + out +
                              "/frames --size 64x36 --fps 4 --from 0.25 --to 4");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_NE(run.output.find("Load sound : music.ogg"), std::string::npos) << run.output;
    ExpectNoProblemLine(run.output);

    // A beep every half second, loudest at its middle, on bar 0, 1, 2, 3,
    // 0, ...: frame 2k is at k / 2 + 0.25 s, the middle of beep k.
    for (int beep = 0; beep < 8; ++beep) {
        SCOPED_TRACE("beep " + std::to_string(beep));
        Image frame = ReadPng(out + "/frames/" + std::string(beep < 5 ? "00000" : "0000") +
                              std::to_string(2 * beep) + ".png");
        for (int bar = 0; bar < 4; ++bar) {
            const double level = Probe(frame, 16 * bar + 7, 34)[0];
            if (bar == beep % 4)
                EXPECT_GT(level, 0.25 * 255);
            else
                EXPECT_LT(level, 0.05 * 255);
        }
    }
}

// make.sh builds the archive the reference lists; a capture with a tone on
// the first spectrum bin shows the fade, the clear colour, the tinted cube
// and the four spectrum bars as the reference describes them.
TEST(DocExample, BuiltAndCapturedItShowsWhatTheReferenceSays)
{
    TempFolder folder;
    const std::string out = MakeExample(folder);

    DemoArchive archive;
    ASSERT_TRUE(archive.Load(out + "/demo.qdb"));
    std::set<std::string> packed;
    for (const ArchiveEntry& entry : archive.Entries())
        packed.insert(std::string(entry.name));
    std::istringstream listed(BlockAfter(Lines(ReadWholeFile(kReference.string())), "The archive then holds:"));
    std::set<std::string> documented{std::istream_iterator<std::string>(listed), std::istream_iterator<std::string>()};
    EXPECT_EQ(packed, documented);

    // In place of the example's music, half of full scale on bin 8 (8 *
    // 44100 / 512 Hz): fft.x reads 0.5. The player knows a WAV by its
    // contents, whatever the name.
    ASSERT_TRUE(WriteSineFile(out + "/music.ogg", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 3.0, 689.0625, 0.5f));
    CaptureRun run = RunAster("--demo " + out + "/demo.qdb --capture " + out + "/frames --size 64x36 --fps 2 --to 2.5");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_NE(run.output.find("Load sound : music.ogg"), std::string::npos) << run.output;
    ExpectNoProblemLine(run.output);

    const double clear[3] = {0.1 * 255, 0.15 * 255, 0.3 * 255};
    for (int n = 0; n < 5; ++n) {  // demo time n / 2
        SCOPED_TRACE("frame at " + std::to_string(n / 2.0) + " s");
        Image frame = ReadPng(out + "/frames/00000" + std::to_string(n) + ".png");
        ASSERT_EQ(frame.width, 64);
        ASSERT_EQ(frame.height, 36);
        const double fade = std::min(n / 2.0, 1.0);
        ExpectColour(Probe(frame, 2, 2), clear[0] * fade, clear[1] * fade, clear[2] * fade, 2.0);

        // The cube in the middle has the Process entry's tint (1, 0.6, 0.2).
        std::vector<double> cube = Probe(frame, 31, 14);
        if (n >= 2) {
            EXPECT_GT(cube[0], 0.35 * 255 - 2);
            EXPECT_NEAR(cube[1], 0.6 * cube[0], 3.0);
            EXPECT_NEAR(cube[2], 0.2 * cube[0], 3.0);
        }

        // Bars along the bottom: fft.x, .y, .z, .w. The first frame hears
        // nothing yet (the analysis ends at the frame's time).
        const double first = n == 0 ? 0.0 : 0.5 * 255;
        ExpectColour(Probe(frame, 7, 34), first, first, first, 3.0);
        for (int bar = 1; bar < 4; ++bar)
            ExpectColour(Probe(frame, 16 * bar + 7, 34), 0, 0, 0, 3.0);
    }
}

namespace {

// The pixels of the frame that are not the clear colour (0.1, 0.15, 0.3).
int CubePixels(const Image& image)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::vector<int> p = PixelFromTop(image, x, y);
            count += std::abs(p[0] - 26) + std::abs(p[1] - 38) + std::abs(p[2] - 77) > 6;
        }
    return count;
}

}  // namespace

// The sync example under --strict: the flash on the beat and gone half a
// beat later, the colour at the start of the chorus (orange) and at its end
// (cyan), and the cube larger once the camera came closer after bar 9.
TEST(DocExample, SyncExampleFlashesRampsAndZoomsOnTheGrid)
{
    TempFolder folder;
    const std::string out = MakeExample(folder, "sync");
    CaptureRun run = RunAster("--demo " + out + "/demo.qdb --strict --capture " + out +
                              "/frames --size 64x36 --fps 4 --from 4 --to 18.5");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    ExpectNoProblemLine(run.output);
    const auto frameAt = [&](double t) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/%06d.png", int((t - 4) * 4 + 0.5));
        return ReadPng(out + name);
    };

    ExpectColour(Probe(frameAt(4), 2, 2), 0.6 * 255, 0.65 * 255, 0.8 * 255, 2.0);  // on beat 8: + 0.5
    ExpectColour(Probe(frameAt(4.25), 2, 2), 0.1 * 255, 0.15 * 255, 0.3 * 255, 2.0);

    const std::vector<double> verse = Probe(frameAt(8.25), 31, 17);  // row 66: the ramp has barely begun
    EXPECT_NEAR(verse[1] / verse[0], 0.6, 0.05);
    EXPECT_NEAR(verse[2] / verse[0], 0.2, 0.05);
    const std::vector<double> chorus = Probe(frameAt(16.25), 31, 17);  // bar 9: the chorus colour
    EXPECT_NEAR(chorus[0] / chorus[2], 0.2, 0.05);
    EXPECT_NEAR(chorus[1] / chorus[2], 0.9, 0.05);

    EXPECT_GT(CubePixels(frameAt(18.25)), 4 * CubePixels(frameAt(16.25)));
}
