// The link to the sync editor against a stand-in editor over loopback:
// the greeting and the requests, what each command does to the demo, the
// files SAVE_TRACKS writes, the editor going away and coming back, and each
// malformed message dropping the connection with one line. The demo's Sync
// table is the default tempo: 125 bpm, 8 rows a beat, 0.06 s a row.
#include "DemoFixture.h"
#include "DemoScenes.h"
#include "FakeSyncEditor.h"
#include "MusicTestFiles.h"
#include "Polling.h"

#include "Demo/SyncEditorLink.h"
#include "Platform/FileBytes.h"
#include "Resource/SyncTrackFile.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using Bytes = FakeSyncEditor::Bytes;
using I = SyncInterpolation;

constexpr double kRowSeconds = 60.0 / 125 / 8;

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Be32(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

Bytes GetTrack(const std::string& name)
{
    return Concat(Concat({2}, Be32(uint32_t(name.size()))), Of(name));
}

Bytes SetKey(uint32_t track, uint32_t row, float value, I interpolation)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Concat(Concat(Concat(Concat({0}, Be32(track)), Be32(row)), Be32(bits)), {uint8_t(interpolation)});
}

Bytes DeleteKey(uint32_t track, uint32_t row)
{
    return Concat(Concat({1}, Be32(track)), Be32(row));
}

Bytes SetRow(uint32_t row)
{
    return Concat({3}, Be32(row));
}

// What the editor sends on a connection: its greeting, then at once PAUSE 1
// and SET_ROW 0.
const Bytes kEditorHello = Concat(Of("hello, demo!"), {4, 1, 3, 0, 0, 0, 0});

// The demo's two tracks, as its files gave them, asked for in this order.
const Bytes kRequests = Concat(GetTrack("flash"), GetTrack("camera:dist"));

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SyncEditorLinkTest : public DemoTest {
protected:
    void TearDown() override
    {
        link.reset();
        demo.reset();
        DemoTest::TearDown();
    }

    // music: a line of demo.lua naming it, or empty.
    void StartDemo(const std::string& music = "")
    {
        demo = Load("Sync = {}\n" + music + "Render = {{src='a', target={'b'}, demotime={0, 10}}}");
        demo->Tracks().FindOrAdd("flash").SetKey({0, 7, I::Step});
        demo->Tracks().FindOrAdd("camera:dist");
        demo->Clock().Start();
        link = std::make_unique<SyncEditorLink>(*demo, folder, "127.0.0.1", editor.Port());
    }

    // Frames, and the editor's side, until done holds (bounded).
    bool Frames(const std::function<bool()>& done)
    {
        return WaitFor([&] {
            link->BeforeFrame();
            editor.Poll();
            return done();
        });
    }

    // The link connects and greets; the editor answers as it does, and the
    // link asks for its tracks.
    void Connect(const Bytes& requests = kRequests)
    {
        ASSERT_TRUE(Frames([&] { return editor.received.size() >= 19; }));
        ASSERT_EQ(editor.received, Of("hello, synctracker!"));
        editor.received.clear();
        editor.Send(kEditorHello);
        ASSERT_TRUE(Frames([&] { return editor.received.size() >= requests.size(); }));
        EXPECT_TRUE(link->Connected());
        EXPECT_EQ(editor.received, requests);
        editor.received.clear();
    }

    // Sends bytes and runs frames until the link applied them.
    void Send(const Bytes& bytes, const std::function<bool()>& applied)
    {
        editor.Send(bytes);
        ASSERT_TRUE(Frames(applied));
    }

    const SyncTrack& Track(const char* name) { return *demo->Tracks().Find(name); }

    FakeSyncEditor editor;
    std::unique_ptr<Demo> demo;
    std::unique_ptr<SyncEditorLink> link;
};

}  // namespace

TEST_F(SyncEditorLinkTest, GreetsAsksForEveryTrackInOrderAndTheEditorsKeysReplaceTheFiles)
{
    StartDemo();
    CaptureStdout capture;
    Connect();
    const std::string lines = capture.Finish();
    EXPECT_EQ(Count(lines, "connected to the sync editor at 127.0.0.1:"), 1u) << lines;
    EXPECT_TRUE(demo->Clock().IsPaused());  // the editor's PAUSE 1
    EXPECT_TRUE(Track("flash").Keys().empty());
    EXPECT_EQ(demo->Tracks().Count(), 2u);
}

// A key changes the track at the frame after it came.
TEST_F(SyncEditorLinkTest, SetKeyAndDeleteKeyChangeTheNextFrame)
{
    StartDemo();
    Connect();
    Send(Concat(SetKey(1, 0, 1, I::Linear), SetKey(1, 8, 3, I::Step)),
         [&] { return Track("camera:dist").Keys().size() == 2; });
    EXPECT_EQ(demo->Tracks().Find("camera:dist")->ValueAt(4), 2);
    Send(SetKey(1, 8, -5, I::Step), [&] { return Track("camera:dist").Keys()[1].value == -5; });
    Send(DeleteKey(1, 0), [&] { return Track("camera:dist").Keys().size() == 1; });
    EXPECT_EQ(demo->Tracks().Find("camera:dist")->ValueAt(4), -5);
    EXPECT_TRUE(Track("flash").Keys().empty());
}

// The editor pauses the demo, seeks it (the music too) and plays it; the
// link tells the editor each new row the demo comes to, never the one the
// editor set.
TEST_F(SyncEditorLinkTest, SetRowSeeksTheClockAndMusicPauseStopsAndPlays)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(WriteSineFile(folder + "/sine.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10.0, 440));
    StartDemo("soundfile = 'sine.wav'\n");
    ASSERT_TRUE(demo->Clock().HasMusic()) << log;
    Connect();
    ASSERT_TRUE(demo->Clock().IsPaused());
    Send(SetRow(50), [&] { return std::abs(demo->Clock().GetTime() - 50 * kRowSeconds) < 1e-6; });
    for (int i = 0; i < 10; ++i)
        link->BeforeFrame();
    editor.Poll();
    EXPECT_TRUE(editor.received.empty()) << "the editor's row told back";
    demo->Clock().Seek(60 * kRowSeconds);  // as a --dev key seeks
    ASSERT_TRUE(Frames([&] { return editor.received.size() >= 5; }));
    EXPECT_EQ(editor.received, SetRow(60));
    Send(SetRow(50), [&] { return std::abs(demo->Clock().GetTime() - 50 * kRowSeconds) < 1e-6; });
    editor.received.clear();

    Send({4, 0}, [&] { return !demo->Clock().IsPaused(); });
    ASSERT_TRUE(Frames([&] { return editor.received.size() >= 10; })) << "no rows told while playing";
    uint32_t previous = 50;
    for (size_t at = 0; at + 5 <= editor.received.size(); at += 5) {
        EXPECT_EQ(editor.received[at], 3);
        const uint32_t row = uint32_t(editor.received[at + 3]) << 8 | editor.received[at + 4];
        EXPECT_GT(row, previous);  // each row once, in order
        previous = row;
    }
    Send({4, 1}, [&] { return demo->Clock().IsPaused(); });
    const double pausedAt = demo->Clock().GetTime();
    Send(SetRow(25), [&] { return demo->Clock().GetTime() != pausedAt; });
    EXPECT_NEAR(demo->Clock().GetTime(), 25 * kRowSeconds, 1e-6);
}

TEST_F(SyncEditorLinkTest, SaveTracksWritesFilesThatReadBackToTheSameKeys)
{
    StartDemo();
    demo->Tracks().FindOrAdd("/../../up");
    Connect(Concat(kRequests, GetTrack("/../../up")));
    Send(Concat(Concat(SetKey(0, 0, 1.5f, I::Smooth), SetKey(0, 32, -2, I::Ramp)), SetKey(1, 4, 8, I::Linear)),
         [&] { return Track("camera:dist").Keys().size() == 1; });
    CaptureStdout capture;
    Send({5}, [&] { return std::filesystem::exists(folder + "/sync_camera-3Adist.track"); });
    const std::string lines = capture.Finish();
    EXPECT_EQ(Count(lines, "'/../../up' is not saved"), 1u) << lines;
    EXPECT_FALSE(std::filesystem::exists(folder + "/../../up.track"));

    for (const char* name : {"flash", "camera:dist"}) {
        SCOPED_TRACE(name);
        std::string bytes, error;
        ASSERT_TRUE(ReadFileBytes(folder + "/" + SyncTrackFileName("sync", name), bytes, error)) << error;
        SyncTrack read(name);
        ASSERT_TRUE(ReadSyncTrackFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, read, error))
            << error;
        const std::vector<SyncKey>& keys = Track(name).Keys();
        ASSERT_EQ(read.Keys().size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(read.Keys()[i].row, keys[i].row);
            EXPECT_EQ(read.Keys()[i].value, keys[i].value);
            EXPECT_EQ(read.Keys()[i].interpolation, keys[i].interpolation);
        }
    }
    EXPECT_EQ(Track("flash").Keys().size(), 2u);
}

// The editor closes: one line, the keys stay; it comes back and the link
// connects again within the second, asking anew from index 0.
TEST_F(SyncEditorLinkTest, EditorGoingAwayAndComingBack)
{
    StartDemo();
    Connect();
    Send(SetKey(0, 0, 4, I::Step), [&] { return !Track("flash").Keys().empty(); });
    CaptureStdout capture;
    editor.HangUp();
    ASSERT_TRUE(Frames([&] { return !link->Connected(); }));
    EXPECT_EQ(Track("flash").Keys()[0].value, 4);
    Connect();
    EXPECT_EQ(editor.accepted, 2);
    const std::string lines = capture.Finish();
    EXPECT_EQ(Count(lines, "lost the sync editor at 127.0.0.1:"), 1u) << lines;
    EXPECT_EQ(Count(lines, "connected to the sync editor"), 1u) << lines;
    EXPECT_TRUE(Track("flash").Keys().empty());  // the editor's keys come again with its answers
    Send(SetKey(0, 0, 6, I::Step), [&] { return !Track("flash").Keys().empty(); });
}

// Each malformed message ends the connection with one line; the demo goes
// on with the keys it had.
TEST_F(SyncEditorLinkTest, MalformedMessagesDropTheConnectionWithOneLine)
{
    struct Case {
        const char* what;
        bool greeted;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {"a wrong greeting", false, Of("hello, world"), "did not greet"},
        {"an unknown command", true, {9}, "unknown command 9"},
        {"an index never asked for", true, SetKey(2, 0, 1, I::Step), "track 2, which was never asked for"},
        {"an interpolation past 3", true, SetKey(0, 0, 1, I(4)), "interpolation 4"},
        {"stopping mid-message", true, {0, 0, 0}, "in the middle of a message"},
        {"closing before the greeting", false, {}, "without greeting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartDemo();
        if (c.greeted) {
            Connect();
            Send(SetKey(0, 0, 2, I::Step), [&] { return !Track("flash").Keys().empty(); });
        } else {
            ASSERT_TRUE(Frames([&] { return editor.received.size() >= 19; }));
        }
        CaptureStdout capture;
        editor.Send(c.bytes);
        if (c.bytes.empty() || c.bytes == Bytes{0, 0, 0})
            editor.HangUp();
        ASSERT_TRUE(Frames([&] { return !editor.HasDemo() && !link->Connected(); }));
        for (int i = 0; i < 10; ++i)
            link->BeforeFrame();
        const std::string lines = capture.Finish();
        EXPECT_EQ(Count(lines, "[WRN]"), 1u) << lines;
        EXPECT_EQ(Count(lines, c.line), 1u) << lines;
        EXPECT_EQ(Count(lines, "connection dropped"), 1u) << lines;
        if (c.greeted) {
            EXPECT_EQ(Track("flash").Keys()[0].value, 2);
        }
        editor.received.clear();
        link.reset();
    }
}

// The uniform an effect reads that nothing sets is asked for after the
// tracks; a key the editor sets for it shows in the next frame's pixels.
TEST_F(SyncEditorLinkTest, AKeyForAnUnsetUniformShowsInTheNextFrame)
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"show.fx", DemoScenes::Effect("uniform vec4 glow;", "gl_FragColor = glow;")});
    demo = Load("Sync = {}\n"
                "Scene = {{name='quad', path='quad.MRZ'}}\n"
                "Process = {{scene='quad', demotime={0, 99}}}\n"
                "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 99}}}",
                files);
    demo->Resize(kHeadlessWidth, kHeadlessHeight);
    const auto pixel = [&] {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        demo->Update(0.5);
        demo->Render(0.5);
        return ReadPixelRGBA(128, 128);
    };
    EXPECT_EQ(pixel()[0], 0);
    demo->Clock().Start();
    link = std::make_unique<SyncEditorLink>(*demo, folder, "127.0.0.1", editor.Port());
    Connect(GetTrack("glow"));
    EXPECT_TRUE(demo->SyncEditorConnected());
    Send(SetKey(0, 0, 0.25f, I::Linear), [&] { return !Track("glow").Keys().empty(); });
    Send(SetKey(0, 16, 0.75f, I::Step), [&] { return Track("glow").Keys().size() == 2; });
    // 0.5 s is row 8 1/3: linear from 0.25 at row 0 to 0.75 at row 16.
    EXPECT_NEAR(pixel()[0], (0.25 + 0.5 * (0.5 / kRowSeconds / 16)) * 255, 1.5);
    editor.HangUp();
    ASSERT_TRUE(Frames([&] { return !link->Connected(); }));
    EXPECT_FALSE(demo->SyncEditorConnected());
}

// Without a Sync table the demo reads no tracks: the link says so once and
// does not connect.
TEST_F(SyncEditorLinkTest, ADemoWithoutSyncTableIsNotLinked)
{
    demo = Load("Render = {{src='a', target={'b'}, demotime={0, 10}}}");
    demo->Clock().Start();
    CaptureStdout capture;
    link = std::make_unique<SyncEditorLink>(*demo, folder, "127.0.0.1", editor.Port());
    for (int i = 0; i < 50; ++i) {
        link->BeforeFrame();
        editor.Poll();
    }
    const std::string lines = capture.Finish();
    EXPECT_EQ(Count(lines, "demo.lua has no Sync table, so the editor is not linked until it has one"), 1u) << lines;
    EXPECT_EQ(editor.accepted, 0);
}

// Nothing listens: the link tries once a second without a line, and the
// frames go on.
TEST_F(SyncEditorLinkTest, NoEditorListeningIsQuiet)
{
    StartDemo();
    link = std::make_unique<SyncEditorLink>(*demo, folder, "127.0.0.1", 1);  // a privileged port: nobody there
    CaptureStdout capture;
    for (int i = 0; i < 50; ++i)
        link->BeforeFrame();
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_FALSE(link->Connected());
}
