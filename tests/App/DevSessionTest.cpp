// The --dev timeline and reloads, driven through the session as the window
// drives it: keys move the demo time and the music together, pause stops
// both, a loop span wraps; each kind of saved file changes the next frame
// and leaves the time where it was. SDL's dummy audio driver plays the music.
#include "CaptureRun.h"
#include "DevFolder.h"

#include "Demo/MusicTestFiles.h"
#include "Polling.h"
#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Resource/PngWriter.h"

#include <cmath>
#include <cstdlib>

namespace {

// Where the timeline stops: a frame of 1/60 s before the end at 8 s.
constexpr double kLastFrame = 8 - 1.0 / 60;

// The spectrum value's x and w are bins 8 and 64 of 512 at 44100 Hz.
constexpr double kBin8Hz = 8 * 44100.0 / 512;
constexpr double kBin64Hz = 64 * 44100.0 / 512;

// The scene runs at twice the demo's speed; the effect paints its scene
// time (of 16 s) in red and the spectrum's x and w in green and blue.
const char* kTimelineScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 8}, scenetime={0, 16}}}
    Render = {{src='quad', target={'screen'}, shader='clock', demotime={0, 8}}}
)";

// Four seconds at bin 8, then four at bin 64.
bool WriteTwoTones(const std::string& path)
{
    return WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 8.0, [](double t, int) {
        return float(std::sin(2 * std::numbers::pi * (t < 4 ? kBin8Hz : kBin64Hz) * t));
    });
}

class DevTimelineTest : public DevFolderTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"clock.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                        "gl_FragColor = vec4(time.x / 16.0, fft.x, fft.w, 1.0);")});
        std::string music;
        if (WithMusic()) {
            ASSERT_TRUE(WriteTwoTones(folder + "tones.wav"));
            music = "soundfile = 'tones.wav'\n";
        }
        files.push_back({"demo.lua", music + kTimelineScript});
        Start(files);
        ASSERT_EQ(demo->Clock().HasMusic(), WithMusic()) << log;
        demo->Clock().Start();
    }

    bool WithMusic() const { return GetParam(); }

    void PressShifted(int key)
    {
        session->OnKeyDown(kShift);
        Press(key);
        session->OnKeyUp(kShift);
    }

    // Paused at second `seconds`, reached with the keys.
    void PauseAt(int seconds)
    {
        if (!demo->Clock().IsPaused())
            Press(kSpace);
        Press(kHome);
        for (int i = 0; i < seconds; ++i)
            Press(kRight);
        ASSERT_EQ(demo->Clock().GetTime(), seconds);
    }

    double SceneTime() const
    {
        return demo->FindScene("quad")->Data().renderer->GlobalVectors().at("time").x;
    }
};

std::string MusicName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "WithMusic" : "OnTheTickClock";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Dev, DevTimelineTest, testing::Bool(), MusicName);

// Paused, every step lands exactly: the clock (the music's position when
// there is music), the scene's time and the picture it paints.
TEST_P(DevTimelineTest, KeysSeekTheClockMusicAndScenesTogether)
{
    Press(kSpace);
    ASSERT_TRUE(demo->Clock().IsPaused());
    struct Step {
        const char* what;
        int key;
        bool shift;
        double time;
    } steps[] = {
        {"Home", kHome, false, 0},
        {"Right", kRight, false, 1},
        {"Right", kRight, false, 2},
        {"Shift+Right stops at the last frame", kRight, true, kLastFrame},
        {"Left", kLeft, false, kLastFrame - 1},
        {"Shift+Left stops at the start", kLeft, true, 0},
        {"Right from the start", kRight, false, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.shift ? PressShifted(step.key) : Press(step.key);
        EXPECT_NEAR(demo->Clock().GetTime(), step.time, 1e-9);  // samples of 1/44100 s hold 1/60 s exactly
        const int red = Frame()[0];
        EXPECT_NEAR(red, step.time * 2 / 16 * 255, 1);
        EXPECT_NEAR(SceneTime(), step.time * 2, 1e-5);
    }
}

// Playing into the end, the timeline stops on the last frame, paused, and
// does not run on into black; , and . step one frame, pausing first.
TEST_P(DevTimelineTest, TheEndHoldsTheLastFrameAndCommaAndPeriodStepFrames)
{
    PauseAt(7);
    Press(kSpace);
    EXPECT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return demo->Clock().IsPaused();
    }));
    EXPECT_NEAR(demo->Clock().GetTime(), kLastFrame, 1e-9);
    EXPECT_NEAR(Frame()[0], kLastFrame * 2 / 16 * 255, 1);

    Press(kHome);
    Press(kSpace);
    Press(kPeriod);
    EXPECT_TRUE(demo->Clock().IsPaused());
    const double paused = demo->Clock().GetTime();
    Press(kPeriod);
    EXPECT_NEAR(demo->Clock().GetTime(), paused + 1.0 / 60, 1e-9);
    Press(kComma);
    Press(kComma);
    EXPECT_NEAR(demo->Clock().GetTime(), paused - 1.0 / 60, 1e-9);
}

// Playing, a seek brings the spectrum of the new place: the second tone
// after a jump into it, the first after Home.
TEST_P(DevTimelineTest, SpectrumFollowsASeek)
{
    if (!WithMusic())
        GTEST_SKIP() << "the spectrum comes from the music";
    for (int i = 0; i < 5; ++i)
        Press(kRight);
    auto heard = [&](float Vector4::*tone, float Vector4::*other) {
        return WaitFor([&] {
            demo->Update(demo->Clock().GetTime());
            const Vector4& value = demo->Clock().GetSpectrumValue();
            return value.*tone > 0.5f && value.*other < 0.2f;
        });
    };
    EXPECT_TRUE(heard(&Vector4::w, &Vector4::x)) << "at " << demo->Clock().GetTime();
    Press(kHome);
    EXPECT_LT(demo->Clock().GetTime(), 4);
    EXPECT_TRUE(heard(&Vector4::x, &Vector4::w)) << "at " << demo->Clock().GetTime();
}

// Space stops the clock (the music with it) and so the picture; pressed
// again, both go on from there.
TEST_P(DevTimelineTest, SpacePausesAndResumes)
{
    ASSERT_TRUE(WaitFor([&] { return demo->Clock().GetTime() > 0.1; }));
    Press(kSpace);
    ASSERT_TRUE(demo->Clock().IsPaused());
    const double stopped = demo->Clock().GetTime();
    const Rgb picture = Frame();
    ReadRepeatedly([&] { EXPECT_EQ(demo->Clock().GetTime(), stopped); }, 20, std::chrono::milliseconds(5));
    EXPECT_EQ(Frame(), picture);

    Press(kSpace);
    EXPECT_FALSE(demo->Clock().IsPaused());
    EXPECT_TRUE(WaitFor([&] { return demo->Clock().GetTime() > stopped; })) << "stuck at " << stopped;
}

// [ and ] mark a span at the current time; each frame then brings the time
// back into it, whether the demo ran past its end or a key left it.
// Backspace ends the loop.
TEST_P(DevTimelineTest, LoopSpanWrapsAndBackspaceClearsIt)
{
    PauseAt(2);
    Press(kOpenBracket);
    Press(kRight);
    Press(kCloseBracket);
    ASSERT_TRUE(session->HasLoop());
    EXPECT_EQ(session->LoopStart(), 2);
    EXPECT_EQ(session->LoopEnd(), 3);

    for (int key : {kRight, kLeft, kLeft}) {  // to 4, to 3 (the end is outside), to 1
        Press(key);
        session->BeforeFrame();
        EXPECT_EQ(demo->Clock().GetTime(), 2);
    }

    Press(kSpace);  // playing, the time wraps at 3 s
    double previous = 2;
    bool wrapped = false;
    EXPECT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        const double t = demo->Clock().GetTime();
        EXPECT_GE(t, 2);
        wrapped = t < previous;
        previous = t;
        return wrapped;
    }));

    Press(kBackspace);
    EXPECT_FALSE(session->HasLoop());
    PauseAt(5);
    session->BeforeFrame();
    EXPECT_EQ(demo->Clock().GetTime(), 5);
}

namespace {

// Two scenes on screen: the quad in the effect "flat" painting "paint", and
// in front of it, over the lower-left half, a triangle whose own material
// shows the picture "paint.png".
const char* kReloadScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}, {name='pic', path='pic.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}, {scene='pic', demotime={0, 9}}}
    Render = {{src='quad', target={'screen'}, shader='flat', demotime={0, 9}, vec4={paint='%s'}},
              {src='pic', target={'screen'}, demotime={0, 9}}}
)";

std::string ReloadScript(const char* paint)
{
    char text[1024];
    std::snprintf(text, sizeof text, kReloadScript, paint);
    return text;
}

std::string PictureScene()
{
    Aster::SceneGraph::Material material("pic_tex");  // drawn with tex.fx
    material.textureParams["color_tex"] = "paint.png";
    auto corner = [](float x, float y) {
        Aster::SceneGraph::MeshVertex v = DemoScenes::Corner(x, y);
        v.position[2] = -0.5f;  // in front of the quad
        return v;
    };
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, material);
    writer.WriteMesh(1, {.name = "tri", .material = "pic_tex",
                         .vertices = {corner(-1, -1), corner(1, -1), corner(-1, 1)}, .indices = {0, 1, 2}});
    return DemoScenes::Bytes(writer.Bytes());
}

// A 2x2 PNG of one colour.
std::string Png(const std::string& folder, Rgb colour)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    const std::string path = folder + ".picture.png";
    EXPECT_TRUE(WritePngFile(path, pixels.data(), 2, 2));
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

class DevReloadTest : public DevFolderTest {
protected:
    void SetUp() override
    {
        DevFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ArchiveEntries files = DemoScenes::Files();
        files.push_back({"pic.MRZ", PictureScene()});
        files.push_back({"pic_mrz.anim", files[1].second});
        files.push_back({"tex.fx", DemoScenes::Effect("uniform sampler2D color_tex;",
                                                      "gl_FragColor = texture2D(color_tex, st);")});
        files.push_back({"paint.png", Png(folder, {255, 0, 255})});
        files.push_back({"flat.fx", DemoScenes::FlatEffect()});
        files.push_back({"demo.lua", ReloadScript("1,0,0,1")});
        Start(files);
        demo->Clock().Start();
        Press(kSpace);
        for (int i = 0; i < 3; ++i)
            Press(kRight);
        ASSERT_EQ(demo->Clock().GetTime(), 3);
    }

    // Frames until the pixel shows colour; false when it never does.
    bool Shows(int x, int y, const Rgb& colour)
    {
        return WaitFor([&] {
            session->BeforeFrame();
            return Frame(x, y) == colour;
        });
    }
};

const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

}  // namespace

// (224, 224) shows the quad only, (32, 32) the picture triangle.
TEST_F(DevReloadTest, EachKindOfSaveChangesTheNextFrameAndKeepsTheTime)
{
    ASSERT_EQ(Frame(224, 224), kRed) << log;
    ASSERT_EQ(Frame(32, 32), (Rgb{255, 0, 255})) << log;
    struct {
        const char* name;
        std::string bytes;
        int x, y;
        Rgb colour;
    } saves[] = {
        {"flat.fx", DemoScenes::FlatEffect(".bgra"), 224, 224, kBlue},
        {"paint.png", Png(folder, {0, 255, 0}), 32, 32, {0, 255, 0}},
        {"demo.lua", ReloadScript("1,1,0,1"), 224, 224, {0, 255, 255}},
        {"quad.MRZ", DemoScenes::Files()[2].second, 224, 224, {0, 0, 0}},  // the quad becomes a triangle
    };
    const Aster::Scene* quad = demo->FindScene("quad");
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        Save(save.name, save.bytes);
        EXPECT_TRUE(Shows(save.x, save.y, save.colour));
        Frame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a replaced program left an error";
        if (save.name == std::string("flat.fx")) {  // neither the effect nor its temporary file is the scene's
            EXPECT_EQ(demo->FindScene("quad"), quad);
        }
        EXPECT_EQ(demo->ReloadError(), "");
        EXPECT_EQ(demo->Clock().GetTime(), 3);
    }
    EXPECT_EQ(Frame(32, 32), (Rgb{0, 255, 0}));  // the picture stayed through the other saves
}

// A broken save among more file events than the watcher can follow is
// still seen: the folder is read again whole.
TEST_F(DevReloadTest, ASaveAmongLostEventsIsStillApplied)
{
    int queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    std::filesystem::create_directories(folder + "flood");
    session->BeforeFrame();  // the watcher meets the folder
    for (int i = 0; i < queued / 2 + 16; ++i)
        std::ofstream(folder + "flood/" + std::to_string(i)) << "x";
    Save("flat.fx", DemoScenes::FlatEffect(" + undeclared"));
    CaptureStdout capture;
    session->BeforeFrame();
    log = capture.Finish();
    EXPECT_NE(log.find("could follow: reading"), std::string::npos) << log;
    EXPECT_NE(demo->ReloadError().find("flat.fx"), std::string::npos) << log;
    EXPECT_EQ(Frame(224, 224), kRed);
}

// A save that does not build leaves the last good program drawing, and the
// error names the file.
TEST_F(DevReloadTest, BrokenEffectKeepsTheLastGoodPictureAndItsError)
{
    CaptureStdout capture;
    Save("flat.fx", DemoScenes::FlatEffect(" + undeclared"));
    EXPECT_TRUE(WaitFor([&] {
        session->BeforeFrame();
        return !demo->ReloadError().empty();
    }));
    log = capture.Finish();
    EXPECT_NE(demo->ReloadError().find("flat.fx"), std::string::npos);
    EXPECT_EQ(Frame(224, 224), kRed);
    EXPECT_EQ(demo->Clock().GetTime(), 3);

    Save("flat.fx", DemoScenes::FlatEffect(".bgra"));  // fixed: the error goes
    EXPECT_TRUE(Shows(224, 224, kBlue));
    EXPECT_EQ(demo->ReloadError(), "");
}

// A demo.lua that runs nearly its own instruction limit (48 of 50 million)
// runs again at every save (the folder read asks it for its music): each
// reload is charged an allowance of its own, so saves of every kind keep
// applying long after the start's shared 500 million would have run out.
TEST_F(DevReloadTest, SavesKeepApplyingWhileDemoLuaNearlySpendsItsLimit)
{
    const std::string spin = "local x = 0 for i = 1, 24000000 do x = x + i end\n";
    const Rgb kCyan{0, 255, 255};
    const Rgb kMagenta{255, 0, 255};
    const Rgb kGreen{0, 255, 0};
    CaptureStdout capture;
    Save("demo.lua", spin + ReloadScript("1,0,0,1"));
    ASSERT_TRUE(Shows(224, 224, kRed));
    struct {
        const char* name;
        std::string saved[2];  // in turn; the second is what the folder held before
        int x, y;
        Rgb shown[2];
    } kinds[] = {
        {"flat.fx", {DemoScenes::FlatEffect(".bgra"), DemoScenes::FlatEffect()}, 224, 224, {kBlue, kRed}},
        {"paint.png", {Png(folder, kGreen), Png(folder, kMagenta)}, 32, 32, {kGreen, kMagenta}},
        {"demo.lua", {spin + ReloadScript("0,1,1,1"), spin + ReloadScript("1,0,0,1")}, 224, 224, {kCyan, kRed}},
    };
    constexpr int kSaves = 10;
    for (const auto& kind : kinds) {
        for (int save = 0; save < kSaves; ++save) {
            SCOPED_TRACE(std::string(kind.name) + " save " + std::to_string(save + 1));
            Save(kind.name, kind.saved[save % 2]);
            ASSERT_TRUE(Shows(kind.x, kind.y, kind.shown[save % 2]));
            ASSERT_EQ(demo->ReloadError(), "");
        }
    }
    log = capture.Finish();
    EXPECT_EQ(log.find("limit"), std::string::npos) << log;
}

namespace {

bool Mentions(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

}  // namespace

// A file's problems stay on the overlay through the saves of every other
// file, and go when that file loads cleanly.
TEST_F(DevReloadTest, EachFilesErrorStaysUntilThatFileIsFixed)
{
    const std::string good[] = {ReloadScript("1,0,0,1"), DemoScenes::FlatEffect(), PictureScene()};
    struct {
        const char* file;
        std::string broken;
        const char* shown;  // a part of its error line
    } cases[] = {
        {"demo.lua", "Scene = {}\nRender = {{ broken", "demo.lua:2:"},
        {"flat.fx", DemoScenes::FlatEffect(" + undeclared"), "flat.fx"},
        {"pic.MRZ", "not a scene", "scene pic.MRZ does not load"},
    };
    const char* others[] = {"demo.lua", "flat.fx", "pic.MRZ", "paint.png", "tex.fx"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        CaptureStdout quiet;
        const int before = session->Reloads();
        Save(cases[i].file, cases[i].broken);
        ASSERT_TRUE(WaitFor([&] {
            session->BeforeFrame();
            return session->Reloads() > before;
        }));
        ASSERT_TRUE(Mentions(session->Problems(), cases[i].shown)) << testing::PrintToString(session->Problems());
        for (const char* other : others) {
            if (other == std::string(cases[i].file))
                continue;
            SCOPED_TRACE(std::string("saved ") + other);
            const int saved = session->Reloads();
            Save(other, ReadWholeFile(folder + other));
            ASSERT_TRUE(WaitFor([&] {
                session->BeforeFrame();
                return session->Reloads() > saved;
            }));
            EXPECT_TRUE(Mentions(session->Problems(), cases[i].shown)) << testing::PrintToString(session->Problems());
        }
        const int fixing = session->Reloads();
        Save(cases[i].file, good[i]);
        ASSERT_TRUE(WaitFor([&] {
            session->BeforeFrame();
            return session->Reloads() > fixing;
        }));
        quiet.Finish();
        EXPECT_FALSE(Mentions(session->Problems(), cases[i].shown)) << testing::PrintToString(session->Problems());
        EXPECT_FALSE(Mentions(session->Problems(), "[ERR]")) << testing::PrintToString(session->Problems());
        EXPECT_EQ(Frame(224, 224), kRed);
    }
}

// A save reads again only the files it names, demo.lua too while it names
// the same music. A file changed behind the watcher's back (through a hard
// link from outside the folder, which gives no event) keeps the bytes read
// before until R, or a demo.lua naming other music (which the archive must
// then leave out instead), reads the whole folder.
TEST_F(DevReloadTest, ASaveReadsAgainOnlyTheFilesItNames)
{
    const std::string outside = folder.substr(0, folder.size() - 1) + "-paint.png";
    std::filesystem::create_hard_link(folder + "paint.png", outside);
    const std::string before = ReadWholeFile(folder + "paint.png");
    const std::string after = Png(folder, {0, 255, 0});
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << after;  // the same file, no event
    auto held = [&] {
        const ArchiveEntry* entry = demo->Context().Archive().Find("paint.png");
        return entry ? std::string(reinterpret_cast<const char*>(entry->data), entry->size) : std::string();
    };
    auto saved = [&](const char* name, const std::string& bytes) {
        const int reloads = session->Reloads();
        Save(name, bytes);
        return WaitFor([&] {
            session->BeforeFrame();
            return session->Reloads() > reloads;
        });
    };
    CaptureStdout quiet;
    Save("flat.fx", DemoScenes::FlatEffect(".bgra"));
    EXPECT_TRUE(Shows(224, 224, kBlue));
    EXPECT_EQ(held(), before);
    ASSERT_TRUE(saved("demo.lua", ReloadScript("1,0,0,1") + "-- saved again\n"));
    EXPECT_EQ(held(), before);
    session->ReloadAll();
    EXPECT_EQ(held(), after);
    const std::string third = Png(folder, {0, 0, 255});
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << third;
    ASSERT_TRUE(saved("demo.lua", ReloadScript("1,0,0,1") + "soundfile = 'other.wav'\n"));
    EXPECT_EQ(held(), third);
    std::filesystem::remove(outside);
}

// R rebuilds everything, and what fails keeps its last good version as a
// save of it would: a broken screen-pass effect or scene leaves the
// picture as it was, with its error.
TEST_F(DevReloadTest, ReloadAllKeepsTheLastGoodVersionOfWhatFails)
{
    struct {
        const char* file;
        std::string broken;
        int x, y;
        Rgb shown;
    } cases[] = {
        {"flat.fx", DemoScenes::FlatEffect(" + undeclared"), 224, 224, kRed},
        {"pic.MRZ", "not a scene", 32, 32, {255, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string good = ReadWholeFile(folder + c.file);
        std::ofstream(folder + c.file, std::ios::binary | std::ios::trunc) << c.broken;
        CaptureStdout capture;
        session->ReloadAll();
        log = capture.Finish();
        EXPECT_NE(demo->ReloadError().find(c.file), std::string::npos) << log;
        EXPECT_TRUE(Mentions(session->Problems(), c.file)) << testing::PrintToString(session->Problems());
        EXPECT_EQ(Frame(c.x, c.y), c.shown);
        std::ofstream(folder + c.file, std::ios::binary | std::ios::trunc) << good;
        CaptureStdout quiet;
        session->ReloadAll();
        quiet.Finish();
        EXPECT_EQ(demo->ReloadError(), "");
        EXPECT_FALSE(Mentions(session->Problems(), "[ERR]")) << testing::PrintToString(session->Problems());
    }
}

// Each applied save gives one log line naming the saved file and what it
// rebuilt (with how long it took, which is not checked).
TEST_F(DevReloadTest, EachAppliedSaveLogsOneLine)
{
    struct {
        const char* file;
        const char* rebuilt;
    } saves[] = {
        {"flat.fx", "flat.fx: reloaded effect flat.fx in "},
        {"paint.png", "paint.png: reloaded scene pic, scene quad in "},  // both lie in the folder
        {"demo.lua", "demo.lua: reloaded description demo.lua in "},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.file);
        CaptureStdout capture;
        const int before = session->Reloads();
        Save(save.file, ReadWholeFile(folder + save.file));
        ASSERT_TRUE(WaitFor([&] {
            session->BeforeFrame();
            return session->Reloads() > before;
        }));
        log = capture.Finish();
        size_t lines = 0;
        for (size_t at = log.find(": reloaded "); at != std::string::npos; at = log.find(": reloaded ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << log;
        EXPECT_NE(log.find(save.rebuilt), std::string::npos) << log;
    }
    CaptureStdout capture;
    session->ReloadAll();
    log = capture.Finish();
    EXPECT_NE(log.find("R: reloaded description demo.lua, scene quad, scene pic, effect flat.fx in "),
              std::string::npos) << log;
}
