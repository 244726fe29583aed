// Golden frames: chosen frames of the sample demo captured by the player
// binary and compared with the reviewed images in tests/data/golden (made
// by scripts/update-golden). The tolerance allows for rasterisers that
// differ by a few units along edges, not for a changed picture. A failing
// frame leaves an amplified difference image in the build folder.
#include "App/CaptureRun.h"
#include "Demo/MusicTestFiles.h"
#include "Resource/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

constexpr int kChannelTolerance = 16;          // a larger channel difference makes a pixel differ
constexpr double kDifferingShareLimit = 0.005;  // of all pixels
constexpr int kDiffGain = 4;                   // the difference image shows differences this much brighter

struct GoldenFrame {
    std::string name;
    double seconds = 0;
};

void PrintTo(const GoldenFrame& frame, std::ostream* out)
{
    *out << frame.name << " at " << frame.seconds << " s";
}

std::vector<GoldenFrame> ReadGoldenList()
{
    std::vector<GoldenFrame> frames;
    std::istringstream lines(ReadWholeFile(ASTER_TEST_DATA "/golden/frames.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        GoldenFrame frame;
        if (!line.empty() && line[0] != '#' && std::istringstream(line) >> frame.name >> frame.seconds)
            frames.push_back(frame);
    }
    return frames;
}

struct Comparison {
    int largest = 0;    // largest channel difference
    int differing = 0;  // pixels with a channel difference above the tolerance
    std::vector<uint8_t> diff;  // RGB, top row first
};

Comparison Compare(const Image& got, const Image& want)
{
    Comparison result;
    const size_t pixels = size_t(got.width) * got.height;
    result.diff.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        int pixelLargest = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(got.pixels[i * 4 + c]) - int(want.pixels[i * 4 + c]));
            pixelLargest = std::max(pixelLargest, d);
            // BGRA bottom-up in, RGB top-down out.
            size_t row = size_t(got.height - 1) - i / got.width, column = i % got.width;
            result.diff[(row * got.width + column) * 3 + (2 - c)] = uint8_t(std::min(255, d * kDiffGain));
        }
        result.largest = std::max(result.largest, pixelLargest);
        result.differing += pixelLargest > kChannelTolerance;
    }
    return result;
}

class GoldenFrames : public ::testing::TestWithParam<GoldenFrame> {};

}  // namespace

TEST_P(GoldenFrames, MatchesTheReviewedImage)
{
    const std::string demo = ASTER_BINARY_DIR "/demo.qdb";
    if (!std::filesystem::exists(demo))
        GTEST_SKIP() << "no build/demo.qdb: the sample demo is built once scripts/fetch-assets has run";
    const GoldenFrame& frame = GetParam();
    TempFolder out;
    // One frame, captured as scripts/update-golden does.
    char span[96];
    std::snprintf(span, sizeof span, "--size 480x270 --from %g --to %g", frame.seconds, frame.seconds + 0.01);
    CaptureRun run = RunAster("--demo " + demo + " --capture " + (out / "f") + " " + span);
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    Image got = ReadPng(out / "f/000000.png");
    Image want = ReadPng(ASTER_TEST_DATA "/golden/" + frame.name + ".png");
    ASSERT_GT(want.width, 0) << "no golden image " << frame.name << ".png; run scripts/update-golden";
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    Comparison result = Compare(got, want);
    const int limit = int(kDifferingShareLimit * got.width * got.height);
    if (result.differing > limit) {
        std::filesystem::create_directories(ASTER_BINARY_DIR "/golden-diff");
        std::string diffPath = ASTER_BINARY_DIR "/golden-diff/" + frame.name + ".png";
        WritePngFile(diffPath, result.diff.data(), got.width, got.height);
        ADD_FAILURE() << result.differing << " pixels differ by more than " << kChannelTolerance << " (limit "
                      << limit << "); largest channel difference " << result.largest << "; difference image "
                      << diffPath;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleDemo, GoldenFrames, ::testing::ValuesIn(ReadGoldenList()),
                         [](const ::testing::TestParamInfo<GoldenFrame>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// build/demo-pack is the folder qdbpack packed into build/demo.qdb: played
// as it is, it gives the archive's frames byte for byte (one frame of each
// part of the demo, whose scenes lie in subfolders).
TEST(SampleDemoFolder, PlaysAsItsArchive)
{
    const std::string archive = ASTER_BINARY_DIR "/demo.qdb", folder = ASTER_BINARY_DIR "/demo-pack";
    if (!std::filesystem::exists(archive) || !std::filesystem::exists(folder))
        GTEST_SKIP() << "no sample demo: it is built once scripts/fetch-assets has run";
    TempFolder out;
    for (double seconds : {9.6, 32.3, 46.5}) {
        SCOPED_TRACE(seconds);
        char span[96];
        std::snprintf(span, sizeof span, " --size 240x136 --from %g --to %g --overwrite", seconds, seconds + 0.01);
        ASSERT_EQ(RunAster("--demo " + archive + " --capture " + (out / "a") + span).exitCode, 0);
        CaptureRun run = RunAster("--demo " + folder + " --capture " + (out / "b") + span);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("ovr.it"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(out / "a/000000.png"), ReadWholeFile(out / "b/000000.png"));
    }
}
