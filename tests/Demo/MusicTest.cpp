// Music on a real SDL audio device. There is no sound card here: SDL's
// "dummy" driver pulls buffers at real time on its own thread like a device.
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
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    TempFolder folder;
};

}  // namespace

// The one long test: two seconds of play read like frames. On a busy
// machine the dummy device itself falls behind real time (it is only a
// thread that sleeps), so the rate is checked loosely and the steps by
// their 95th percentile; the figures are printed.
TEST_F(MusicTest, TimeFollowsPlaybackAtRealTimeInEvenSteps)
{
    const std::string path = folder / "sine.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kMusicRate, 2, 3.0, 1000.0));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->GetTime(), 0.0);

    struct Read {
        double wall, music;
    };
    std::vector<Read> reads;
    reads.reserve(4000);
    music->Play();
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) < 2.0) {
        const double before = SecondsSince(start);
        const double time = music->GetTime();
        const double after = SecondsSince(start);
        if (after - before < 0.0002)  // this thread was not interrupted meanwhile
            reads.push_back({(before + after) / 2, time});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // From the first read that moved on, compare with the wall clock.
    const auto moving = std::find_if(reads.begin(), reads.end(), [](const Read& r) { return r.music > 0; });
    ASSERT_NE(moving, reads.end()) << "the device never pulled";
    std::vector<double> stepErrorsMs;
    for (auto r = moving + 1; r != reads.end(); ++r) {
        ASSERT_GE(r->music, (r - 1)->music);
        const double stepError = (r->music - (r - 1)->music) - (r->wall - (r - 1)->wall);
        stepErrorsMs.push_back(std::fabs(stepError) * 1000);
    }
    ASSERT_GT(stepErrorsMs.size(), 100u);
    std::sort(stepErrorsMs.begin(), stepErrorsMs.end());
    const double p95 = stepErrorsMs[stepErrorsMs.size() * 95 / 100];
    const double musicSpan = reads.back().music - moving->music;
    const double driftMs = (musicSpan - (reads.back().wall - moving->wall)) * 1000;
    std::printf("started after %.1f ms; drift %.2f ms over %.2f s; step error: largest %.3f ms, "
                "95%% under %.3f ms, %zu reads\n",
                moving->wall * 1000, driftMs, musicSpan, stepErrorsMs.back(), p95, reads.size());
    EXPECT_LT(moving->wall, 0.25);
    EXPECT_LT(std::fabs(driftMs), 0.05 * musicSpan * 1000);
    EXPECT_LT(p95, 1.0);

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
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const double during = music->GetTime();
    EXPECT_GT(during, 0.05);
    EXPECT_LT(during, 0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(music->GetTime(), 0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
