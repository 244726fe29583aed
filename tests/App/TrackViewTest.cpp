// The track view in a --dev session on the headless context: T shows it
// over the picture, its keys move the cursor (seeking the demo while
// paused) and edit the demo's tracks, and it leaves the timeline's keys
// alone while hidden. The demo has no Sync table: the default tempo of
// 125 bpm and 8 rows a beat gives rows of 0.06 s.
#include "CaptureRun.h"
#include "DevFolder.h"

#include "App/TrackView.h"
#include "Demo/MusicTestFiles.h"
#include "GUI/SpriteShader.h"
#include "Platform/VirtualKeys.h"

#include <cstdlib>

namespace {

constexpr double kRowSeconds = 0.06;

const char* kScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}}
    Render = {{src='quad', target={'screen'}, shader='flat', demotime={0, 9}, vec4={paint='1,0,0,1'}}}
)";

class TrackViewTest : public DevFolderTest {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (!HasFatalFailure())
            StartPaused(false);
    }

    void StartPaused(bool withMusic)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"flat.fx", DemoScenes::FlatEffect()});
        std::string music;
        if (withMusic) {  // the music's clock lands on samples, not on rows
            ASSERT_TRUE(WriteSineFile(folder + "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 10, 440));
            music = "soundfile = 'tone.wav'\n";
        }
        files.push_back({"demo.lua", music + kScript});
        Start(files);
        ASSERT_EQ(demo->Clock().HasMusic(), withMusic) << log;
        demo->Clock().Start();
        Press(kSpace);
        session->BeforeFrame();
    }

    void PressWith(int modifier, int key)
    {
        session->OnKeyDown(modifier);
        Press(key);
        session->OnKeyUp(modifier);
    }

    // Characters of a name or a value, as their keys.
    void Type(const std::string& text)
    {
        for (char c : text)
            Press(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c == '.' ? int(kPeriod) : c);
    }

    double Time() { return demo->Clock().GetTime(); }

    // The whole framebuffer after a frame with the track view drawn as the
    // window draws it.
    std::vector<uint8_t> Screen()
    {
        session->BeforeFrame();
        Frame();
        view->Draw(*demo, *session, frameTime, kHeadlessWidth, kHeadlessHeight);
        std::vector<uint8_t> pixels(size_t(kHeadlessWidth) * kHeadlessHeight * 4);
        glReadPixels(0, 0, kHeadlessWidth, kHeadlessHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void MakeView()
    {
        shader = std::make_unique<SpriteShader>(*context);
        view = std::make_unique<TrackView>(*context, *shader);
    }

    std::unique_ptr<SpriteShader> shader;
    std::unique_ptr<TrackView> view;
};

class TrackViewClockTest : public TrackViewTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (!HasFatalFailure())
            StartPaused(GetParam());
    }
};

std::string MusicName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "WithMusic" : "OnTheTickClock";
}

// Pixels that differ in columns [left, right) of every row.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int right)
{
    int count = 0;
    for (int row = 0; row < kHeadlessHeight; ++row)
        for (int x = left; x < right; ++x) {
            const size_t i = (size_t(row) * kHeadlessWidth + size_t(x)) * 4;
            count += !std::equal(a.begin() + i, a.begin() + i + 3, b.begin() + i);
        }
    return count;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Dev, TrackViewClockTest, testing::Bool(), MusicName);

// Paused, each cursor step seeks the demo to its row, and the next frame's
// row of the time is the cursor's again; playing, the cursor follows.
TEST_P(TrackViewClockTest, CursorSeeksWhilePausedAndFollowsWhilePlaying)
{
    Press(kHome);
    Press(kRight);  // hidden: the timeline's step of 1 s
    EXPECT_NEAR(Time(), 1, 1e-9);
    Press('T');
    ASSERT_TRUE(session->TrackViewShown());
    session->BeforeFrame();  // the cursor on the time's row, as the frame shows it
    struct Step {
        const char* what;
        int modifier;
        int key;
        int row;
    } steps[] = {
        {"Down", 0, VirtualKey::Down, 17},
        {"Shift+Down", kShift, VirtualKey::Down, 25},
        {"Up", 0, VirtualKey::Up, 24},
        {"Right moves no time", 0, kRight, 24},
        {"Shift+Up", kShift, VirtualKey::Up, 16},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.modifier ? PressWith(step.modifier, step.key) : Press(step.key);
        EXPECT_NEAR(Time(), step.row * kRowSeconds, 1e-4);
        session->BeforeFrame();
        EXPECT_EQ(session->Editor().Row(), step.row);
    }

    demo->Clock().Seek(2.0);
    Press(kSpace);  // playing
    session->BeforeFrame();
    EXPECT_GE(session->Editor().Row(), 33);  // 2 s is row 33.3
    EXPECT_LE(session->Editor().Row(), 40);
}

// An edit made with the keys is in the demo's tracks at once; Ctrl+S writes
// the document into the folder without leaving a temporary file; Escape
// goes to the name typed, and F typed into it is no one else's.
TEST_F(TrackViewTest, EditsChangeTheTracksAndSaveWritesTheDocument)
{
    Press('T');
    Press('N');
    Type("fog");
    EXPECT_TRUE(session->OnKeyDown(VirtualKey::Escape));  // drops the name: not the player's quit
    EXPECT_TRUE(session->OnKeyUp(VirtualKey::Escape));
    EXPECT_EQ(demo->Tracks().Count(), 0u);
    Press('N');
    session->OnKeyDown('F');
    EXPECT_TRUE(session->OnKeyUp('F'));  // typed, so no full screen
    Type("lash");
    Press(VirtualKey::Return);
    Press(VirtualKey::Down);
    Type("0.5");
    Press(VirtualKey::Return);
    Press(VirtualKey::Down);
    Press(VirtualKey::Down);
    Type("2");
    Press(VirtualKey::Return);
    Press(VirtualKey::Up);
    Press(VirtualKey::Up);
    Press('I');
    SyncTrack* flash = demo->Tracks().Find("flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->ValueAt(2), 1.25f);  // linear from row 1 to 3
    EXPECT_FALSE(session->OnKeyDown(VirtualKey::Escape));  // nothing typed: the player quits

    PressWith(VirtualKey::Control, 'S');
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find("sync") != std::string::npos)
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"sync.rocket"});
    std::ifstream file(folder + "sync.rocket");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<sync rows=\"150\">"), std::string::npos) << text;  // 9 s of rows
    EXPECT_NE(text.find("<key row=\"1\" value=\"0.5\" interpolation=\"1\"/>"), std::string::npos) << text;
}

// Shown, the view covers the right of the picture and leaves the left;
// a key set through the keys changes the pixels of its column.
TEST_F(TrackViewTest, DrawnOverTheRightOfThePictureWithTheKeys)
{
    MakeView();
    Press('N');  // hidden: not the view's
    EXPECT_EQ(demo->Tracks().Count(), 0u);
    const std::vector<uint8_t> picture = Screen();
    Press('T');
    Press('N');
    Type("glow");
    Press(VirtualKey::Return);
    const std::vector<uint8_t> shown = Screen();
    EXPECT_EQ(Differing(picture, shown, 0, 60), 0);
    EXPECT_GT(Differing(picture, shown, 80, 248), 168 * 200);  // the panel darkens the red
    Type("7");
    Press(VirtualKey::Return);
    const std::vector<uint8_t> keyed = Screen();
    EXPECT_GT(Differing(shown, keyed, 140, 248), 20);  // the key's value beside the cursor
    Press('T');
    EXPECT_EQ(Screen(), picture);
}

// With a Sync table the tracks set uniforms: a track added and keyed with
// the view's keys paints the next frame, its undo takes it back, and a
// capture of the folder after Ctrl+S gives the frame the view showed.
TEST_F(DevFolderTest, TrackViewEditShowsInTheNextFrameAndInACaptureAfterTheSave)
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"glow.fx", DemoScenes::Effect("uniform vec4 glow;", "gl_FragColor = vec4(glow.x, 0.0, 0.0, 1.0);")});
    files.push_back({"demo.lua", std::string("Sync = {}\n") + R"(
        Scene = {{name='quad', path='quad.MRZ'}}
        Process = {{scene='quad', demotime={0, 2}}}
        Render = {{src='quad', target={'screen'}, shader='glow', demotime={0, 2}}}
    )"});
    Start(files);
    demo->Clock().Start();
    Press(kSpace);
    Press(kHome);
    session->BeforeFrame();
    EXPECT_EQ(Frame()[0], 0);

    Press('T');
    for (int key : {int('N'), int('G'), int('L'), int('O'), int('W'), VirtualKey::Return, int('1'), VirtualKey::Return})
        Press(key);
    session->BeforeFrame();
    EXPECT_EQ(Frame()[0], 255);
    session->OnKeyDown(VirtualKey::Control);
    Press('Z');  // the key
    EXPECT_EQ(Frame()[0], 0);
    Press('Z');  // the track
    session->OnKeyUp(VirtualKey::Control);
    EXPECT_EQ(demo->Tracks().Count(), 0u);
    EXPECT_EQ(Frame()[0], 0);
    for (int key : {int('N'), int('G'), int('L'), int('O'), int('W'), VirtualKey::Return, int('0'), int(kPeriod),
                    int('5'), VirtualKey::Return})
        Press(key);
    const int shown = Frame()[0];
    EXPECT_NEAR(shown, 128, 1);
    session->OnKeyDown(VirtualKey::Control);
    Press('S');
    session->OnKeyUp(VirtualKey::Control);

    const std::string frames = folder + "frames";
    const CaptureRun run =
        RunAster("--demo " + folder + " --capture " + frames + " --size 64x64 --fps 1 --to 1", "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    ASSERT_EQ(Listing(frames).size(), 1u);
    EXPECT_EQ(PixelFromTop(ReadPng(frames + "/" + Listing(frames)[0]), 32, 32)[0], shown);
}
