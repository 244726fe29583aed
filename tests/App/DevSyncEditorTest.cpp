// --dev --sync: the session drives the link to a stand-in editor each frame.
// The link waits for demo.lua's Sync table; the editor's keys show at the
// next frame and stand over saved track files and R; what the editor saves,
// a capture of the folder then shows.
#include "CaptureRun.h"
#include "DevFolder.h"

#include "Demo/FakeSyncEditor.h"
#include "Polling.h"
#include "Resource/SyncTrackFile.h"

#include <cstring>

namespace {

constexpr int kReload = 'R';

using Bytes = FakeSyncEditor::Bytes;

// 120 bpm, 4 rows a beat: row 8 is second 1. The effect shows the uniform
// "flash", which nothing sets until the editor keys it, in red.
const char* kScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 8}}}
    Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 8}}}
)";
const char* kTempo = "Sync = {bpm = 120, rows_per_beat = 4}\n";

std::string TrackFile(float value)
{
    SyncTrack flash("flash");
    flash.SetKey({0, value, SyncInterpolation::Step});
    const std::vector<uint8_t> bytes = SyncTrackFileBytes(flash);
    return std::string(bytes.begin(), bytes.end());
}

class DevSyncEditorTest : public DevFolderTest {
protected:
    // Frames as the window draws them, and the editor's side, until done
    // holds (bounded).
    bool Frames(const std::function<bool()>& done)
    {
        return WaitFor([&] {
            session->BeforeFrame();
            Frame();
            editor.Poll();
            return done();
        });
    }

    bool ShowsRed(int red)
    {
        return Frames([&] { return std::abs(Frame()[0] - red) <= 1; });
    }

    FakeSyncEditor editor;
};

}  // namespace

TEST_F(DevSyncEditorTest, EditorKeysShowStandOverSavedFilesAndCaptureAfterItsSave)
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"show.fx", DemoScenes::Effect("uniform vec4 flash;", "gl_FragColor = vec4(flash.x, 0.0, 0.0, 1.0);")});
    files.push_back({"demo.lua", kScript});
    Start(files);
    demo->Clock().Start();
    session->LinkSyncEditor("127.0.0.1", editor.Port());
    for (int i = 0; i < 20; ++i)
        session->BeforeFrame();
    EXPECT_EQ(editor.accepted, 0);  // no Sync table yet

    Save("demo.lua", kTempo + std::string(kScript));
    ASSERT_TRUE(Frames([&] { return editor.received.size() >= 19; }));
    const std::string hello = "hello, demo!";
    Bytes answer(hello.begin(), hello.end());
    answer.insert(answer.end(), {4, 1, 3, 0, 0, 0, 8});  // paused at row 8: second 1
    editor.Send(answer);
    const Bytes request = {2, 0, 0, 0, 5, 'f', 'l', 'a', 's', 'h'};
    ASSERT_TRUE(Frames([&] { return editor.received.size() >= 19 + request.size(); }));
    EXPECT_EQ(Bytes(editor.received.begin() + 19, editor.received.end()), request);
    EXPECT_EQ(demo->Clock().GetTime(), 1);

    const float value = 0.5f;
    uint8_t bits[4];
    std::memcpy(bits, &value, 4);
    editor.Send({0, 0, 0, 0, 0, 0, 0, 0, 0, bits[3], bits[2], bits[1], bits[0], 0});
    EXPECT_TRUE(ShowsRed(128));

    const int reloads = session->Reloads();
    Save("sync_flash.track", TrackFile(0.75f));
    ASSERT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return session->Reloads() > reloads;
    }));
    EXPECT_NEAR(Frame()[0], 128, 1);
    Press(kReload);
    session->BeforeFrame();
    EXPECT_NEAR(Frame()[0], 128, 1);

    editor.Send({5});
    ASSERT_TRUE(Frames([&] { return ReadWholeFile(folder + "sync_flash.track") == TrackFile(0.5f); }));
    editor.HangUp();
    ASSERT_TRUE(Frames([&] { return !session->Link()->Connected(); }));
    EXPECT_NEAR(Frame()[0], 128, 1);  // the last keys stay

    CaptureRun capture = RunAster("--demo " + folder + " --capture " + folder + "frames --fps 1 --size 32x32 --to 2");
    ASSERT_EQ(capture.exitCode, 0) << capture.errors << capture.output;
    EXPECT_NEAR(PixelFromTop(ReadPng(folder + "frames/000001.png"), 16, 16)[0], 128, 1);  // second 1
}
