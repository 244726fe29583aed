// Music on a real SDL audio device. There is no sound card here: SDL's
// "dummy" and "disk" drivers pull buffers at real time on their own thread
// like a device.
#include "Demo/Music.h"

#include "Demo/AudioDecoder.h"

#include "CaptureStdout.h"
#include "MusicTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class MusicTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    TempFolder folder;
};

}  // namespace

// The one long test: two seconds of play read like frames. SDL's "disk"
// driver paces itself like the dummy one and writes what it takes to a
// file, so the clock can be held against the device's own progress. On a
// busy machine that device (only a sleeping thread) falls behind real time,
// so the wall clock is checked loosely; the figures are printed.
TEST_F(MusicTest, TimeFollowsPlaybackAtRealTimeInEvenSteps)
{
    const std::string taken = folder / "taken.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", taken.c_str(), 1);
    const std::string path = folder / "sine.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kMusicRate, 2, 3.0, 1000.0));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->GetTime(), 0.0);

    struct Read {
        double wall, music, device;  // seconds
    };
    std::vector<Read> reads;
    reads.reserve(4000);
    music->Play();
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) < 2.0) {
        const double before = SecondsSince(start);
        const double time = music->GetTime();
        const double after = SecondsSince(start);
        std::error_code error;
        const double device = double(std::filesystem::file_size(taken, error)) / (kMusicRate * 2 * sizeof(float));
        if (after - before < 0.0002)  // this thread was not interrupted meanwhile
            reads.push_back({(before + after) / 2, time, device});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // From the first read that moved on.
    const auto moving = std::find_if(reads.begin(), reads.end(), [](const Read& r) { return r.music > 0; });
    ASSERT_NE(moving, reads.end()) << "the device never pulled";
    std::vector<double> stepErrorsMs;
    double leadMin = 1e9, leadMax = -1e9;  // how far the device is ahead of the clock
    for (auto r = moving + 1; r != reads.end(); ++r) {
        ASSERT_GE(r->music, (r - 1)->music);
        const double stepError = (r->music - (r - 1)->music) - (r->wall - (r - 1)->wall);
        stepErrorsMs.push_back(std::fabs(stepError) * 1000);
        leadMin = std::min(leadMin, r->device - r->music);
        leadMax = std::max(leadMax, r->device - r->music);
    }
    ASSERT_GT(stepErrorsMs.size(), 100u);
    std::sort(stepErrorsMs.begin(), stepErrorsMs.end());
    const double p95 = stepErrorsMs[stepErrorsMs.size() * 95 / 100];
    const double musicSpan = reads.back().music - moving->music;
    const double driftMs = (musicSpan - (reads.back().wall - moving->wall)) * 1000;
    const double bandMs = (leadMax - leadMin) * 1000;
    std::printf("started after %.1f ms; drift from the wall clock %.2f ms over %.2f s; device lead "
                "varies by %.1f ms; step error: largest %.3f ms, 95%% under %.3f ms; %zu reads\n",
                moving->wall * 1000, driftMs, musicSpan, bandMs, stepErrorsMs.back(), p95, reads.size());
    EXPECT_LT(moving->wall, 1.0);
    EXPECT_LT(bandMs, 70.0);  // the file grows a buffer (23 ms) at a time; a wrong rate drifts away
    EXPECT_LT(std::fabs(driftMs), 0.25 * musicSpan * 1000);
    EXPECT_LT(p95, 2.0);

    const SpectrumMagnitudes& m = music->GetFFT(music->GetTime());
    EXPECT_EQ(std::max_element(m.begin(), m.end()) - m.begin(), 12);  // 1000 Hz * 512 / 44100 = 11.6
}

TEST_F(MusicTest, TimeIsZeroBeforePlayAndStopsAtTheEnd)
{
    const std::string path = folder / "short.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 1, 0.25, 440.0));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    EXPECT_DOUBLE_EQ(music->GetLength(), 0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music->GetTime(), 0.0);
    EXPECT_FALSE(music->IsPlaying());

    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    bool sawItMove = false;
    double time = 0;
    const Clock::time_point start = Clock::now();
    while ((time = music->GetTime()) < 0.25 && SecondsSince(start) < 5.0) {
        sawItMove = sawItMove || time > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(sawItMove);
    EXPECT_EQ(time, 0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(music->GetTime(), 0.25);
}

TEST_F(MusicTest, LoadReportsTheFileAndFailsToTheTickClock)
{
    const std::string wav = folder / "music.wav";
    const std::string mod = folder / "music.mod";
    const std::string text = folder / "music.txt";
    ASSERT_TRUE(WriteSineFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 2, 0.1, 440.0));
    WriteTinyMod(mod);
    WriteTextFile(text, "Buffer = {}\n");
    struct {
        std::string path;
        bool opens;
    } cases[] = {
        {wav, true},
        {mod, true},
        {folder / "missing.ogg", false},
        {text, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureStdout out;
        std::unique_ptr<Music> music = LoadMusic(c.path);
        const std::string expected = c.opens ? "[INF] Load sound : " + c.path + "\n\n\n"
                                             : "[ERR] Load failed sound : " + c.path + "\n\n\n";
        EXPECT_EQ(out.Finish(), expected);
        EXPECT_EQ(music != nullptr, c.opens);  // null: the demo runs on the tick clock
    }
}

TEST_F(MusicTest, NoAudioOutputMeansNoMusic)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::string path = folder / "music.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 2, 0.1, 440.0));
    CaptureStdout out;
    std::unique_ptr<Music> music = LoadMusic(path);
    EXPECT_EQ(out.Finish(), "faild play music[ERR] Load failed sound : " + path + "\n\n\n");
    EXPECT_FALSE(music);

    Music silent;
    EXPECT_FALSE(silent.IsReady());
    EXPECT_FALSE(silent.Open(path));
    silent.Play();
    EXPECT_EQ(silent.GetTime(), 0.0);
}
