// The demo clock: the tick clock without music, the music's play position
// with it (SDL's dummy audio driver stands in for a sound card), and the
// spectrum value each Update samples.
#include "DemoFixture.h"

#include "DemoScenes.h"

#include "Demo/MusicTestFiles.h"
#include "Polling.h"
#include "Render/SceneRenderer.h"
#include "Render/Scene.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

// Bin 8 of the 512-point spectrum at 44100 Hz: the x of the spectrum value.
constexpr double kBin8Hz = 8 * 44100.0 / 512;

}  // namespace

TEST_F(DemoTest, TickClockRunsFromStartClock)
{
    auto demo = Load("Scene = {{name='quad', path='quad.MRZ'}}\n"
                     "Process = {{scene='quad', demotime={0, 10}}}\n"
                     "Render = {{src='a', target={'b'}, demotime={0, 10}}}",
                     DemoScenes::Files());
    EXPECT_EQ(demo->Clock().GetTime(), 0);
    demo->Clock().Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    double first = demo->Clock().GetTime();
    EXPECT_GE(first, 0.1);
    demo->Clock().Start();  // a second start changes nothing
    EXPECT_GE(demo->Clock().GetTime(), first);
    demo->Update(first);
    EXPECT_EQ(demo->FindScene("quad")->Data().renderer->GlobalVectors().count("fft"), 0u);  // no music, no "fft"
}

// --from: the clock starts at the given second, with music (the music's
// position) and without (the tick clock); a later seek jumps.
TEST_F(DemoTest, SeekMovesTheClockWithOrWithoutMusic)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(WriteSineFile(folder + "/sine.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4.0, kBin8Hz));
    for (const std::string music : {"", "soundfile = 'sine.wav'\n"}) {
        SCOPED_TRACE(music);
        auto demo = Load(music + "Render = {{src='a', target={'b'}, demotime={0, 10}}}");
        ASSERT_EQ(demo->Clock().HasMusic(), !music.empty()) << log;
        demo->Clock().Seek(1.5);
        EXPECT_EQ(demo->Clock().GetTime(), 1.5);
        demo->Clock().Start();
        double t = 1.5;
        EXPECT_TRUE(WaitFor([&] { return (t = demo->Clock().GetTime()) >= 1.6; })) << "stuck at " << t;
        demo->Clock().Seek(0.25);
        t = demo->Clock().GetTime();
        EXPECT_GE(t, 0.25);
        EXPECT_LT(t, 0.3);
    }
}

// Reads the clock as a frame loop would for two seconds: it starts, moves
// on and never goes back (how evenly is bench_MusicPlayback's to measure).
TEST_F(DemoTest, MusicClockFollowsPlaybackAndFeedsTheSpectrum)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string wav = folder + "/sine.wav";
    ASSERT_TRUE(WriteSineFile(wav, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 4.0, kBin8Hz));
    auto demo = Load("soundfile = 'sine.wav'\n"
                     "Scene = {{name='quad', path='quad.MRZ'}}\n"
                     "Process = {{scene='quad', demotime={0, 10}}}\n"
                     "Render = {{src='a', target={'b'}, demotime={0, 10}}}",
                     DemoScenes::Files());
    ASSERT_TRUE(demo->Clock().HasMusic()) << log;
    EXPECT_NE(log.find("Load sound : sine.wav"), std::string::npos);
    EXPECT_EQ(demo->Clock().HistoryLength(), 300);

    demo->WarmUp();
    EXPECT_EQ(demo->Clock().GetSpectrumValue().x, 0);  // nothing is heard before the start
    EXPECT_EQ(demo->Clock().GetTime(), 0);

    demo->Clock().Start();
    double previous = demo->Clock().GetTime();
    ReadRepeatedly([&] {
        double t = demo->Clock().GetTime();
        EXPECT_GE(t, previous) << "the clock ran backwards";
        previous = t;
    }, 500, std::chrono::milliseconds(4));
    ASSERT_TRUE(WaitFor([&] { return (previous = demo->Clock().GetTime()) > 0; })) << "the music never started";

    demo->Update(float(previous));
    Vector4 spectrum = demo->Clock().GetSpectrumValue();
    EXPECT_NEAR(spectrum.x, 1.0, 0.2);  // the sine sits on bin 8
    EXPECT_LT(spectrum.y, 0.1);
    EXPECT_LT(spectrum.w, 0.1);
    const auto& globals = demo->FindScene("quad")->Data().renderer->GlobalVectors();
    ASSERT_EQ(globals.count("fft"), 1u);  // the active process's scene gets it as "fft"
    EXPECT_EQ(globals.at("fft").x, spectrum.x);
}

// A demo written on Windows names its music with its own separator and
// letter case; it plays all the same.
TEST_F(DemoTest, MusicNamedTheWindowsWayPlays)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::create_directory(folder + "/Music");
    ASSERT_TRUE(WriteSineFile(folder + "/Music/sine.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0.5, kBin8Hz));
    auto demo = Load(R"(soundfile = 'music\\SINE.WAV'  Render = {{src='a', target={'b'}, demotime={0, 1}}})");
    EXPECT_TRUE(demo->Clock().HasMusic()) << log;
    EXPECT_NE(log.find("Load sound : Music/sine.wav"), std::string::npos) << log;
}

// Capture decodes the music itself and hands each frame's spectrum in: the
// demo must then open no audio output, read no music, and pass exactly the
// given value on as "fft".
TEST_F(DemoTest, MusicLeftToTheCallerOpensNothingAndPassesTheGivenSpectrum)
{
    WriteArchive("soundfile = 'song.wav'\n"
                 "Scene = {{name='quad', path='quad.MRZ'}}\n"
                 "Process = {{scene='quad', demotime={0, 10}}}\n"
                 "Render = {{src='a', target={'b'}, demotime={0, 10}}}",
                 DemoScenes::Files());
    Demo demo(*context);
    Open(demo);
    demo.Clock().LeaveMusicToCaller();
    CaptureStdout capture;
    ASSERT_TRUE(demo.LoadScript("demo.lua"));
    log = capture.Finish();
    EXPECT_EQ(log.find("sound"), std::string::npos) << log;  // the file does not even exist
    EXPECT_FALSE(demo.Clock().HasMusic());
    EXPECT_EQ(demo.Clock().MusicPath(), "song.wav");
    EXPECT_EQ(demo.Clock().HistoryLength(), 0);

    const auto& globals = demo.FindScene("quad")->Data().renderer->GlobalVectors();
    demo.Update(1);
    EXPECT_EQ(globals.count("fft"), 0u);  // nothing given yet
    demo.Clock().SetSpectrum({0.25f, 0.5f, 0.75f, 1});
    demo.Update(2);
    ASSERT_EQ(globals.count("fft"), 1u);
    EXPECT_EQ(globals.at("fft").y, 0.5f);
    EXPECT_EQ(globals.at("fft").w, 1.0f);

    demo.Reset();
    EXPECT_EQ(demo.Clock().MusicPath(), "");
}
