// Music on a real SDL audio device. There is no sound card here: SDL's
// "dummy" driver pulls buffers at real time on its own thread like a device.
#include "Demo/Music.h"

#include "Resource/AudioDecoder.h"

#include "CaptureStdout.h"
#include "MusicTestFiles.h"
#include "ReadWholeMusic.h"
#include "Polling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

class MusicTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    TempFolder folder;
};

}  // namespace

// Two seconds of play read like frames. How evenly the clock follows real
// time depends on how busy the machine is, so those figures are measured by
// bench_MusicPlayback; here the clock must start, move on, never go back,
// and the spectrum must show what is heard.
TEST_F(MusicTest, TimeMovesOnWithPlaybackAndNeverGoesBack)
{
    const std::string path = folder / "sine.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kMusicRate, 2, 3.0, 1000.0));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->GetTime(), 0.0);

    music->Play();
    double previous = 0;
    int moves = 0;
    ReadRepeatedly([&] {
        const double time = music->GetTime();
        EXPECT_GE(time, previous) << "the clock ran backwards";
        moves += time > previous;
        previous = time;
    }, 1000, std::chrono::milliseconds(2));
    EXPECT_GT(moves, 10) << "the clock hardly moved: last read " << previous << " s";
    EXPECT_LE(previous, 3.0);

    const SpectrumMagnitudes& m = music->GetFFT(music->GetTime());
    EXPECT_EQ(std::max_element(m.begin(), m.end()) - m.begin(), 12);  // 1000 Hz * 512 / 44100 = 11.6
}

TEST_F(MusicTest, TimeIsZeroBeforePlayAndStopsAtTheEnd)
{
    const std::string path = folder / "short.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 1, 0.25, 440.0));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music->GetTime(), 0.0);
    EXPECT_FALSE(music->IsPlaying());

    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    bool sawItMove = false;
    double time = 0;
    WaitFor([&] {
        time = music->GetTime();
        sawItMove = sawItMove || (time > 0 && time < 0.25);
        return time >= 0.25;
    });
    EXPECT_TRUE(sawItMove);
    EXPECT_EQ(time, 0.25);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(music->GetTime(), 0.25);
}

// --from, and a jump while playing: the clock reads the new place at once,
// the sound and the spectrum follow from there.
TEST_F(MusicTest, SeekMovesTheClockAtOnceAndTheSoundFollows)
{
    const std::string path = folder / "glide.wav";
    ASSERT_TRUE(WriteGlideFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kMusicRate, 2, 4.0));
    std::vector<float> whole;
    ASSERT_TRUE(ReadWholeMusic(path, whole));
    std::unique_ptr<Music> music = LoadMusic(path);
    ASSERT_TRUE(music);
    Spectrum expected;
    auto playOnFrom = [&](double seconds) {
        EXPECT_EQ(music->GetTime(), seconds);
        double time = seconds;
        EXPECT_TRUE(WaitFor([&] { return (time = music->GetTime()) >= seconds + 0.2; }))
            << "the music did not go on";
        const SpectrumMagnitudes& heard = music->GetFFT(time);
        const SpectrumMagnitudes& wanted = expected.Analyse(whole, MusicFrameAt(time));
        for (int bin = 0; bin < kSpectrumBins; ++bin)
            ASSERT_NEAR(heard[bin], wanted[bin], 1e-5f) << "bin " << bin << " at " << time << " s";
    };
    music->Seek(2.0);  // before Play, as --from does
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music->GetTime(), 2.0);
    music->Play();
    playOnFrom(2.0);
    music->Seek(0.5);
    playOnFrom(0.5);  // back, while playing
}

TEST_F(MusicTest, LoadReportsTheFileAndFailsToTheTickClock)
{
    const std::string wav = folder / "music.wav";
    const std::string mod = folder / "music.mod";
    const std::string text = folder / "music.txt";
    ASSERT_TRUE(WriteSineFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 2, 0.1, 440.0));
    WriteTinyMod(mod);
    WriteTextFile(text, "Buffer = {}\n");
    const std::string where = std::filesystem::path(wav).parent_path().string();
    struct {
        std::string path;
        std::string line;  // empty: opens
    } cases[] = {
        {wav, ""},
        {mod, ""},
        {folder / "missing.ogg", "[ERR] Load failed sound : " + folder / "missing.ogg" + ": no such file in " + where},
        {text, "[ERR] Load failed sound : " + text + ": not a sound file this player reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CaptureStdout out;
        std::unique_ptr<Music> music = LoadMusic(c.path);
        const std::string expected = c.line.empty() ? "[INF] Load sound : " + c.path : c.line;
        EXPECT_EQ(out.Finish(), expected + "\n\n");
        EXPECT_EQ(music != nullptr, c.line.empty());  // null: the demo runs on the tick clock
    }
}

TEST_F(MusicTest, NoAudioOutputMeansNoMusic)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::string path = folder / "music.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kMusicRate, 2, 0.1, 440.0));
    CaptureStdout out;
    EXPECT_FALSE(LoadMusic(path));
    EXPECT_FALSE(LoadMusic(path));  // a restarted demo: said once is enough
    EXPECT_EQ(out.Finish(), "[WRN] no audio device: playing without sound, on the tick clock\n\n");

    Music silent;
    EXPECT_FALSE(silent.IsReady());
    EXPECT_FALSE(silent.Open(path));
    silent.Play();
    EXPECT_EQ(silent.GetTime(), 0.0);
}
