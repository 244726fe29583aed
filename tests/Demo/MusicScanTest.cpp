// The music scan of capture against the whole music decoded at once: the
// same frame times (stopping at the music's end) and spectra, for
// every kind of file, read from the start or sought just before a later
// start, with a bounded number of frames kept.
#include "Demo/MusicScan.h"

#include "CaptureStdout.h"
#include "MusicTestFiles.h"
#include "ReadWholeMusic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double kSeconds = 10.0;  // longer than the scan keeps
constexpr double kFps = 60;

// What the frame at `t` gets from the whole music: its time, stopped at
// the music's end, and the spectrum heard then.
struct WholeMusic {
    std::vector<float> music;
    Spectrum spectrum;

    double FrameTime(double t) const { return float(std::min(t, double(music.size() / 2) / kMusicRate)); }
    const SpectrumMagnitudes& Analyse(double frameTime) { return spectrum.Analyse(music, MusicFrameAt(frameTime)); }
};

std::vector<std::string> WriteFiles(const TempFolder& folder)
{
    std::vector<std::string> paths = {folder / "a.wav", folder / "b.flac", folder / "c.mp3", folder / "d.mod"};
    EXPECT_TRUE(WriteGlideFile(paths[0], SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, kSeconds));
    EXPECT_TRUE(WriteGlideFile(paths[1], SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, kSeconds));  // resampled
    EXPECT_TRUE(WriteGlideFile(paths[2], SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, kSeconds));
    WriteTinyMod(paths[3], 12);  // 11.5 s
    return paths;
}

}  // namespace

TEST(MusicScan, FrameTimesAndSpectraAreThoseOfTheWholeDecode)
{
    TempFolder folder;
    for (const std::string& path : WriteFiles(folder)) {
        WholeMusic whole;
        ASSERT_TRUE(ReadWholeMusic(path, whole.music));
        const double length = double(whole.music.size() / 2) / kMusicRate;
        // A capture from 0, one --from 1 (too close to the start to seek), one
        // --from 5 and one past the end: the scan seeks where it may, and
        // reads just what a read from the start gives.
        for (double from : {0.0, 1.0, 5.0, 13.0}) {
            SCOPED_TRACE(path + " from " + std::to_string(from));
            CaptureStdout quiet;
            std::unique_ptr<MusicScan> scan = MusicScan::Open(path, MusicFrameAt(from));
            ASSERT_NE(scan, nullptr);
            const bool sought = from == 5.0 && path.find(".mod") == std::string::npos;
            EXPECT_EQ(scan->FirstDecoded(), sought ? MusicFrameAt(from) - MusicScan::kKeptFrames : 0);
            int64_t mostKept = 0;
            for (int frame = 0; from + frame / kFps < length + 0.5; ++frame) {
                const double t = from + frame / kFps;
                const double frameTime = float(scan->ClampToEnd(t));
                ASSERT_EQ(frameTime, whole.FrameTime(t)) << "frame " << frame;
                const SpectrumMagnitudes& got = scan->Analyse(MusicFrameAt(frameTime));
                ASSERT_EQ(got, whole.Analyse(frameTime)) << "frame " << frame;
                mostKept = std::max(mostKept, scan->KeptFrames());
            }
            EXPECT_LE(mostKept, 2 * MusicScan::kKeptFrames) << "memory stays bounded";
            EXPECT_LT(mostKept, int64_t(whole.music.size() / 2)) << "older frames were let go";
        }
    }
}

TEST(MusicScan, OpenNamesTheFileAndRefusesWhatHoldsNoSound)
{
    TempFolder folder;
    ASSERT_TRUE(WriteGlideFile(folder / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0));
    WriteTextFile(folder / "text.ogg", "not music");
    for (const std::string name : {"gone.ogg", "empty.wav", "text.ogg"}) {
        CaptureStdout log;
        EXPECT_EQ(MusicScan::Open(folder / name), nullptr) << name;
        EXPECT_NE(log.Finish().find("Load failed sound : " + folder / name), std::string::npos) << name;
    }
    ASSERT_TRUE(WriteGlideFile(folder / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.1));
    CaptureStdout log;
    EXPECT_NE(MusicScan::Open(folder / "a.wav"), nullptr);
    EXPECT_NE(log.Finish().find("Load sound : " + folder / "a.wav"), std::string::npos);
}
