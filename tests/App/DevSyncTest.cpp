// Sync tracks in --dev: the beat and bar keys, the overlay's bar.beat.row,
// a saved track file shown at the next frame, and a capture (and a shard)
// after the save giving the frame the live view showed.
#include "CaptureRun.h"
#include "DevFolder.h"

#include "App/DevOverlay.h"
#include "Polling.h"
#include "Resource/SyncTrackFile.h"

#include <cstdlib>

namespace {

constexpr int kControl = 17;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;

// 120 bpm from second 0.25: a beat every 0.5 s, a row every 0.125 s, a bar
// every 2 s. The effect shows the track "flash" in red.
const char* kScript = R"(
    soundfile = 'tone.wav'
    Sync = {bpm = 120, rows_per_beat = 4, beats_per_bar = 4, offset = 0.25}
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 8}}}
    Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 8}}}
)";

std::string Document(const char* value)
{
    return std::string(R"(<sync rows="128"><tracks><track name="flash"><key row="0" value=")") + value +
           R"(" interpolation="0"/></track></tracks></sync>)";
}

class DevSyncTest : public DevFolderTest {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(WriteToneFile(folder + "tone.wav", 8.5));
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"show.fx", DemoScenes::Effect("uniform vec4 flash;", "gl_FragColor = vec4(flash.x, 0.0, 0.0, 1.0);")});
        files.push_back({"sync.rocket", Document("0.25")});
        files.push_back({"demo.lua", kScript});
        Start(files);
        ASSERT_TRUE(demo->Clock().HasMusic()) << log;
        demo->Clock().Start();
        Press(kSpace);
    }

    void PressWith(int modifier, int key)
    {
        session->OnKeyDown(modifier);
        Press(key);
        session->OnKeyUp(modifier);
    }

    bool ShowsRed(int red)
    {
        return WaitFor([&] {
            session->BeforeFrame();
            return std::abs(Frame()[0] - red) <= 1;
        });
    }
};

}  // namespace

// Paused, each key lands on a line of the grid (the music's samples hold
// the times to a hair); [ and ] take the nearest row.
TEST_F(DevSyncTest, KeysStepBeatsAndBarsAndTheLoopSnapsToRows)
{
    struct Step {
        const char* what;
        int modifier;  // 0: none
        int key;
        double time;
    } steps[] = {
        {"Home", 0, kHome, 0},
        {"Ctrl+Right to beat 0", kControl, kRight, 0.25},
        {"Ctrl+Right", kControl, kRight, 0.75},
        {"PageDown to bar 1", 0, kPageDown, 2.25},
        {"Ctrl+Left", kControl, kLeft, 1.75},
        {"Ctrl+Left", kControl, kLeft, 1.25},
        {"PageUp to bar 0", 0, kPageUp, 0.25},
        {"PageUp stops at the start", 0, kPageUp, 0},
        {"Right is still a second", 0, kRight, 1},
        {"Shift+Right ten", kShift, kRight, 7 + 59.0 / 60},  // the last frame
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.modifier ? PressWith(step.modifier, step.key) : Press(step.key);
        EXPECT_NEAR(demo->Clock().GetTime(), step.time, 1e-4);
    }

    Press(kHome);
    Press(kRight);
    Press(kPeriod);  // 1 s and a frame: nearest row 1 s
    Press(kOpenBracket);
    Press(kRight);
    Press(kPeriod);  // 2 s and two frames: nearest row 2 s
    Press(kPeriod);
    Press(kCloseBracket);
    EXPECT_NEAR(session->LoopStart(), 1, 1e-9);
    EXPECT_NEAR(session->LoopEnd(), 2, 1e-9);
}

TEST(DevOverlay, BarBeatAndRowOfTheGrid)
{
    SyncTempo tempo{120, 4, 4, 0.25};
    struct {
        double t;
        const char* text;
    } cases[] = {
        {0.25, "1.1.0"}, {0.374, "1.1.0"}, {0.375, "1.1.1"}, {0.75, "1.2.0"}, {2.24, "1.4.3"},
        {2.25, "2.1.0"}, {0.25 - 1e-6, "1.1.0"},  // a hair before a line is on it
        {0, "0.4.2"},                             // before the offset
    };
    for (const auto& c : cases)
        EXPECT_EQ(BeatGridText(tempo, c.t), c.text) << c.t;
}

// A save of the document, then of the track's .track file (which wins),
// shows at the next frame without reloading anything else; a capture and a
// shard of the folder then give the frame the live view showed.
TEST_F(DevSyncTest, SavedTracksShowAtTheNextFrameAndInCaptures)
{
    for (int i = 0; i < 2; ++i)
        Press(kRight);
    ASSERT_NEAR(Frame()[0], 0.25 * 255, 1);
    Save("sync.rocket", Document("0.5"));
    EXPECT_TRUE(ShowsRed(128));
    EXPECT_EQ(demo->Reloaded(), (std::vector<std::string>{"sync tracks sync.rocket"}));

    SyncTrack flash("flash");
    flash.SetKey({0, 0.75f, SyncInterpolation::Step});
    const std::vector<uint8_t> bytes = SyncTrackFileBytes(flash);
    Save("sync_flash.track", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(ShowsRed(191));
    const int live = Frame()[0];

    const std::string span = " --fps 4 --size 32x32 --from 1.5 --to 2.5";
    CaptureRun whole = RunAster("--demo " + folder + " --capture " + folder + "whole" + span);
    CaptureRun shard = RunAster("--demo " + folder + " --capture " + folder + "shard" + span + " --shard 2/2");
    ASSERT_EQ(whole.exitCode, 0) << whole.errors << whole.output;
    ASSERT_EQ(shard.exitCode, 0) << shard.errors << shard.output;
    EXPECT_NEAR(PixelFromTop(ReadPng(folder + "whole/000002.png"), 16, 16)[0], live, 1);  // 2 s
    EXPECT_EQ(ReadWholeFile(folder + "shard/000002.png"), ReadWholeFile(folder + "whole/000002.png"));
}

// While a sync editor is connected its keys win: a saved document is not
// read over them.
TEST_F(DevSyncTest, AConnectedEditorsKeysWinOverSavedFiles)
{
    demo->Tracks().Find("flash")->SetKey({0, 1, SyncInterpolation::Step});
    demo->SetSyncEditorConnected(true);
    Save("sync.rocket", Document("0.5"));
    EXPECT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return session->Reloads() == 1;
    }));
    EXPECT_NEAR(Frame()[0], 255, 1);
}
