// Loading the demo description: what each table of demo.lua becomes.
#include "DemoFixture.h"

#include "Resource/ScriptHost.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderBuffer.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"
#include "DemoScenes.h"
#include "Resource/ImageFixtures.h"

#include <cmath>
#include <fstream>

namespace {

const std::string& ScenePath(Aster::Scene* scene)
{
    return scene->Data().path;
}

}  // namespace

TEST_F(DemoTest, MissingScriptLeavesTheDemoEmpty)
{
    WriteArchive("Render = {{src='a', target={'b'}, demotime={0, 9}}}");
    Demo demo(*context);
    Open(demo);
    CaptureStdout capture;
    EXPECT_FALSE(demo.LoadScript("other.lua"));
    EXPECT_NE(capture.Finish().find("Failed load from QDB : other.lua"), std::string::npos);
    EXPECT_EQ(demo.endTime, 0);
    EXPECT_TRUE(demo.RenderEntries().empty());
}

TEST_F(DemoTest, BuffersOfImpossibleSizesAreRefused)
{
    auto demo = Load(R"(
        Buffer = {
            {name='negative', width=-8, height=8},
            {name='huge', color='RGBA32F', width=100000, height=100000},
            {name='largest', width=16384, height=1},
        }
    )");
    EXPECT_EQ(demo->FindBuffer("negative"), nullptr);
    EXPECT_EQ(demo->FindBuffer("huge"), nullptr);
    EXPECT_NE(demo->FindBuffer("largest"), nullptr);
    EXPECT_NE(log.find("Buffer huge refused"), std::string::npos) << log;
}

TEST_F(DemoTest, BuffersPastTheResourceBudgetAreSkippedWithOneLine)
{
    const uint64_t floatBuffer = 64 * 64 * (16 + 4);  // RGBA32F and D24
    const uint64_t smallBuffer = 16 * 16 * (4 + 2);   // RGBA8 and D16
    auto demo = Load(R"(
        Buffer = {
            {name='a', color='RGBA32F', depth='D24', width=64, height=64},
            {name='b', color='RGBA32F', depth='D24', width=64, height=64},
            {name='c', color='RGBA32F', depth='D24', width=64, height=64},
            {name='d', color='RGBA8', depth='D16', width=16, height=16},
        }
    )", {}, 2 * floatBuffer + smallBuffer);
    EXPECT_NE(demo->FindBuffer("a"), nullptr);
    EXPECT_NE(demo->FindBuffer("b"), nullptr);
    EXPECT_EQ(demo->FindBuffer("c"), nullptr);
    EXPECT_NE(demo->FindBuffer("d"), nullptr);
    EXPECT_EQ(log, "[ERR] Buffer c skipped: 64x64 needs 81920 bytes, over the demo's resource budget (165376 bytes, "
                   "163840 bytes in use)\n\n");
    EXPECT_EQ(demo->Budget().Used(), 2 * floatBuffer + smallBuffer);
    demo->Reset();
    EXPECT_EQ(demo->Budget().Used(), 0u);
}

TEST_F(DemoTest, ScenesNamingOneTextureShareOneDecodeAndUpload)
{
    Aster::SceneGraph::Material material("plain");
    material.textureParams["color_tex"] = "wall.png";
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, material);
    writer.WriteMesh(1, {.name = "tri",
                         .material = "plain",
                         .vertices = {DemoScenes::Corner(-1, -1), DemoScenes::Corner(1, -1), DemoScenes::Corner(-1, 1)},
                         .indices = {0, 1, 2}});
    const std::string scene = DemoScenes::Bytes(writer.Bytes());
    PngFixture png;
    png.width = png.height = 4;
    png.rows.assign(4 * 4 * 3, 0x40);
    auto demo = Load(R"(
        Scene = { {name='a', path='s\\a.MRZ'}, {name='b', path='s\\b.MRZ'}, {name='c', path='t\\c.MRZ'} }
        Process = {
            {scene='a', demotime={0, 1}, scenetime={0, 1}},
            {scene='b', demotime={0, 1}, scenetime={0, 1}},
            {scene='c', demotime={0, 1}, scenetime={0, 1}},
        }
    )", {{"s\\a.MRZ", scene}, {"s\\b.MRZ", scene}, {"t\\c.MRZ", scene},
         {"s\\wall.png", DemoScenes::Bytes(EncodePng(png))}, {"t\\wall.png", DemoScenes::Bytes(EncodePng(png))}});
    EXPECT_EQ(demo->Textures().Count(), 2u) << "s\\wall.png once for a and b, t\\wall.png for c\n" << log;
    EXPECT_EQ(demo->Budget().Used(), 3u * (256u << 10) + 2u * 4 * 4 * 4);  // each scene's share, the two pictures
}

TEST_F(DemoTest, BuffersNeedANameAndASize)
{
    auto demo = Load(R"(
        Buffer = {
            {name='zero', color='RGBA8', depth='D24', width=0, height=64},
            {color='RGBA8', width=8, height=8},
            {name='quarter', color='RGBA16F', width=screen_width / 4, height=screen_height / 4},
            {name='twice', width=8, height=8},
            {name='twice', width=16, height=4},
        }
        Render = {{src='none', target={'zero'}, demotime={0, 1}}}
    )");
    EXPECT_EQ(demo->BufferCount(), 2u);
    EXPECT_EQ(demo->FindBuffer("zero"), nullptr);
    ASSERT_NE(demo->FindBuffer("quarter"), nullptr);
    EXPECT_EQ(demo->FindBuffer("quarter")->FrameBuffer().Width(), 480);  // the script sees 1920x1080
    EXPECT_EQ(demo->FindBuffer("quarter")->FrameBuffer().Height(), 270);
    EXPECT_EQ(demo->FindBuffer("twice")->FrameBuffer().Width(), 16);  // the later one wins
    ASSERT_EQ(demo->RenderEntries().size(), 1u);
    EXPECT_EQ(demo->RenderEntries()[0]->target, nullptr);  // the width-0 buffer: the screen
}

TEST_F(DemoTest, ScenesByNameWithTheLaterOneWinning)
{
    auto demo = Load(R"(
        Scene = {
            {name='a', path='first.mrz'},
            {name='b'},
            {path='nameless.mrz'},
            {name='a', path='second.mrz'},
        }
    )", {{"first.mrz", "-"}, {"nameless.mrz", "-"}, {"second.mrz", "-"}});
    EXPECT_EQ(demo->SceneCount(), 1u);
    ASSERT_NE(demo->FindScene("a"), nullptr);
    EXPECT_EQ(ScenePath(demo->FindScene("a")), "second.mrz");
}

// Only tables are entries: a named field (which makes the count one larger
// than the list) is no scene, nor is a number or a string in the list, and
// neither becomes a scene named by Lua's error text. A path that names no
// file is one line and no scene; a field whose reading fails is absent.
TEST_F(DemoTest, OnlyTablesNamingFilesBecomeScenes)
{
    auto demo = Load(R"(
        Scene = {{name='a', path='a.mrz'}, 5, 'text', {name='gone', path='gone.mrz'},
                 setmetatable({}, {__index = function() error('boom') end}), note='x'}
    )", {{"a.mrz", "-"}});
    EXPECT_EQ(demo->SceneCount(), 1u);
    EXPECT_NE(demo->FindScene("a"), nullptr);
    EXPECT_NE(log.find("Scene[2] is a number, not a table: left out"), std::string::npos) << log;
    EXPECT_NE(log.find("Scene[3] is a string, not a table: left out"), std::string::npos) << log;
    EXPECT_NE(log.find("Scene[4] 'gone': the archive holds no file 'gone.mrz'"), std::string::npos) << log;
    EXPECT_EQ(log.find("boom"), std::string::npos) << log;
    EXPECT_EQ(log.find("Scene[6]"), std::string::npos) << log;  // the named field is no entry
}

// Thousands of scene entries naming no file cost a line each; scenes past
// the resource budget are skipped with a line each.
TEST_F(DemoTest, SceneEntriesAreBoundedByTheirLinesAndTheBudget)
{
    auto missing = Load("Scene = {} for i = 1, 4096 do Scene[i] = {name='s' .. i, path='none.mrz'} end");
    EXPECT_EQ(missing->SceneCount(), 0u);
    size_t lines = 0;
    for (size_t at = log.find("holds no file"); at != std::string::npos; at = log.find("holds no file", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4096u);

    auto many = Load("Scene = {} for i = 1, 8 do Scene[i] = {name='s' .. i, path='a.mrz'} end", {{"a.mrz", "-"}},
                     uint64_t(1) << 20);
    EXPECT_EQ(many->SceneCount(), 4u);  // 256 KiB each
    EXPECT_NE(log.find("Scene[5] 's5' skipped: it needs 262144 bytes, over the demo's resource budget"), std::string::npos)
        << log;
}

TEST_F(DemoTest, ScriptFolderPrefixesEveryName)
{
    WriteArchive("", {{"sub\\demo.lua", "Scene = {{name='a', path='a.mrz'}}"}, {"sub\\a.mrz", "-"}});
    Demo demo(*context);
    Open(demo);
    CaptureStdout capture;
    ASSERT_TRUE(demo.LoadScript("sub\\demo.lua"));
    EXPECT_EQ(demo.BaseDir(), "sub\\");
    ASSERT_NE(demo.FindScene("a"), nullptr);
    EXPECT_EQ(ScenePath(demo.FindScene("a")), "sub\\a.mrz");
}

TEST_F(DemoTest, ProcessEntries)
{
    auto demo = Load(R"(
        Scene = {{name='s', path='s.mrz'}}
        Process = {
            {scene='s', scenetime={10, 0}, demotime={0, 5}},
            {scene='s', camera='Top', vec4={b='1,2,3,4', a='5'}},
            {scene='ghost', camera=''},
            {scenetime={1, 2}, demotime={0, 1}},
        }
    )");
    const auto& processes = demo->Processes();
    ASSERT_EQ(processes.size(), 3u);  // the one without a scene is dropped
    EXPECT_EQ(processes[0]->camera, "Camera");
    EXPECT_EQ(processes[0]->scene, demo->FindScene("s"));
    EXPECT_EQ(processes[0]->sceneStart, 10);
    EXPECT_EQ(processes[0]->demoEnd, 5);
    EXPECT_EQ(processes[1]->camera, "Top");
    ASSERT_EQ(processes[1]->params.size(), 2u);
    EXPECT_EQ(processes[1]->params[0].name, "a");  // key order
    EXPECT_EQ(processes[1]->params[0].value.x, 5);
    EXPECT_EQ(processes[1]->params[1].value.w, 4);
    EXPECT_EQ(processes[2]->camera, "Camera");
    EXPECT_EQ(processes[2]->scene, nullptr);
}

TEST_F(DemoTest, RenderEntries)
{
    auto demo = Load(R"(
        Buffer = {{name='buf', width=8, height=8}}
        Scene = {{name='s', path='s.mrz'}}
        Render = {
            {src='s', target={'buf'}, demotime={1, 3}, tex={z='buf', a='nothing'}, vec4={c='1,1,1,1', b='2'}},
            {target={'buf'}, demotime={0, 42}},
            {src='s', demotime={0, 2}},
            {src='s', target={''}, demotime={0, 2}},
            {src='s', target={'elsewhere'}, demotime={0, 2}},
            {src='clear', target={'buf'}, demotime={0, 7}},
        }
    )");
    EXPECT_EQ(demo->endTime, 42);  // the dropped entry still counts
    const auto& entries = demo->RenderEntries();
    ASSERT_EQ(entries.size(), 4u);
    const RenderEntry& first = *entries[0];
    EXPECT_EQ(first.scene, demo->FindScene("s"));
    EXPECT_EQ(first.target, demo->FindBuffer("buf"));
    EXPECT_EQ(first.demoStart, 1);
    ASSERT_EQ(first.params.size(), 4u);  // bindings first, then constants, each in key order
    EXPECT_EQ(first.params[0].name, "a");
    EXPECT_EQ(first.params[0].buffer, nullptr);
    EXPECT_EQ(first.params[1].name, "z");
    EXPECT_EQ(first.params[1].buffer, demo->FindBuffer("buf"));
    EXPECT_EQ(first.params[2].name, "b");
    EXPECT_EQ(first.params[3].name, "c");
    EXPECT_EQ(entries[1]->target, nullptr);  // absent target: the screen
    EXPECT_EQ(entries[2]->target, nullptr);  // unknown buffer: the screen
    EXPECT_EQ(entries[3]->scene, nullptr);   // unknown scene: a clear entry
}

// Entries sharing one table each take a copy of it: a table past the limit
// on entries ends the reading with one line, keeping the entries before it.
TEST_F(DemoTest, ATableTooLargeToCopyEndsTheReadingWithOneLine)
{
    auto demo = Load(R"(
        local huge = {} for i = 1, 4097 do huge['k' .. i] = i end
        soundfile = 'song.ogg'
        Render = {{src='s', target={'screen'}, demotime={0, 2}, vec4={a=1}}}
        for i = 2, 20 do Render[i] = {src='s', target={'screen'}, demotime={0, 9}, vec4=huge} end
    )");
    ASSERT_EQ(demo->RenderEntries().size(), 1u);
    EXPECT_EQ(demo->RenderEntries()[0]->params.size(), 1u);
    const std::string line =
        "[ERR] demo.lua: a table of the script holds more than 4096 entries, so its tables are read no further\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("Render[2]"), std::string::npos) << log;
    EXPECT_TRUE(demo->Clock().MusicName().empty());  // nothing is read past the limit
}

TEST_F(DemoTest, EffectsLoadOncePerNameAndMissingOnesAreTriedAgain)
{
    auto demo = Load(R"(
        Scene = {{name='s', path='s.mrz'}}
        Render = {
            {src='s', target={'x'}, shader='paint'},
            {src='s', target={'x'}, shader='paint'},
            {src='s', target={'x'}, shader='default'},
            {src='s', target={'x'}, shader=''},
            {src='s', target={'x'}, shader='lost'},
            {src='s', target={'x'}, shader='lost'},
        }
    )",
                     {{"paint.fx", kPaintEffect}});
    EXPECT_EQ(demo->EffectCount(), 1u);
    ASSERT_NE(demo->FindEffect("paint"), nullptr);
    EXPECT_NE(demo->FindEffect("paint")->Program(), 0u);
    EXPECT_EQ(demo->FindEffect("default"), nullptr);
    EXPECT_EQ(demo->FindEffect("lost"), nullptr);
    size_t first = log.find("Failed load from QDB : lost.fx");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("Failed load from QDB : lost.fx", first + 1), std::string::npos);
    EXPECT_EQ(log.find("default.fx"), std::string::npos);
}

// Scripts share one allowance per demo: what an earlier demo spent does not
// count against the next one.
TEST_F(DemoTest, EachDemoStartsWithAFullScriptAllowance)
{
    auto earlier = Load("Render = {}");
    earlier->Context().Scripts().Start({1000, 10.0});
    {
        auto spender = ScriptHost::Create(earlier->Context().Scripts());
        CaptureStdout quiet;
        EXPECT_FALSE(spender->RunChunk("while true do end"));
    }
    auto demo = Load("Scene = {{name='s', path='s.mrz'}}\nRender = {{src='s', target={'x'}, shader='paint'}}",
                     {{"paint.fx", kPaintEffect}});
    EXPECT_EQ(log.find("ERROR: "), std::string::npos) << log;
    ASSERT_NE(demo->FindEffect("paint"), nullptr);
    EXPECT_NE(demo->FindEffect("paint")->Program(), 0u);
}

// demo.lua draws the first value of the Windows C runtime's sequence (41,
// so 2 of 1000), the effect file it names the second (18467, so 564); a
// second load sees the same, whatever ran in between.
TEST_F(DemoTest, EachLoadDrawsOneRandomSequenceInLoadOrder)
{
    const std::string script = "Render = {{src='none', target={'x'}, shader='e' .. math.random(1000)}}";
    const ArchiveEntries entries = {{"e2.fx", std::string(kPaintEffect) + "Priority = math.random(1000)"}};
    for (int load = 0; load < 2; ++load) {
        auto demo = Load(script, entries);
        ASSERT_NE(demo->FindEffect("e2"), nullptr) << log;
        EXPECT_EQ(demo->FindEffect("e2")->Priority(), 564);
        auto between = ScriptHost::Create();
        EXPECT_TRUE(between->RunChunk("math.randomseed(7) math.random()"));
    }
}

// Two demos in one process share nothing: what the first one's scripts spend
// of their print budget, instruction allowance and random sequence leaves
// the second's whole, and the first's later scripts see what is left.
TEST_F(DemoTest, TwoDemosKeepSeparateScriptAllowances)
{
    auto first = Load("Render = {}");
    auto second = Load("Render = {}");
    struct {
        const char* what;
        SharedScriptLimits limits;
        const char* spend;  // run by the first demo's scripts
        const char* probe;  // prints expected on a whole allowance
        const char* expected;
    } cases[] = {
        {"print budget", {}, "local line = string.rep('x', 1000) for i = 1, 300 do print(line) end", "print('heard')",
         "[INF] heard"},
        {"instructions", {100000, 10.0}, "while true do end", "local x = 0 for i = 1, 2000 do x = x + i end print('ran')",
         "[INF] ran"},
        {"random sequence", {}, "for i = 1, 5 do math.random() end", "print(math.random(32767))", "[INF] 42\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        first->Context().Scripts().Start(c.limits);
        second->Context().Scripts().Start(c.limits);
        {
            CaptureStdout quiet;
            ScriptHost::Create(first->Context().Scripts())->RunChunk(c.spend);
        }
        CaptureStdout secondOut;
        ScriptHost::Create(second->Context().Scripts())->RunChunk(c.probe);
        EXPECT_NE(secondOut.Finish().find(c.expected), std::string::npos);
        CaptureStdout firstOut;
        ScriptHost::Create(first->Context().Scripts())->RunChunk(c.probe);
        EXPECT_EQ(firstOut.Finish().find(c.expected), std::string::npos);
    }
}

// Each demo's context hears the errors of its own load only.
TEST_F(DemoTest, TwoDemosHearOnlyTheirOwnErrors)
{
    auto broken = Load("Render = {{src='none', target={'x'}, shader='bad'}}",
                       {{"bad.fx", std::string(kPaintEffect) + "error('broken')"}});
    auto clean = Load("Render = {{src='none', target={'x'}, shader='paint'}}", {{"paint.fx", kPaintEffect}});
    EXPECT_NE(broken->Context().FirstError().find("bad.fx:3: broken"), std::string::npos) << log;
    EXPECT_EQ(clean->Context().FirstError(), "");
}

TEST_F(DemoTest, ScriptErrorKeepsTheGlobalsSetBeforeIt)
{
    auto demo = Load(R"(
        Render = {{src='a', target={'b'}, demotime={0, 12}}}
        error('broken')
        Buffer = {{name='late', width=4, height=4}}
    )");
    EXPECT_NE(log.find("ERROR: "), std::string::npos);
    EXPECT_EQ(demo->endTime, 12);
    EXPECT_EQ(demo->BufferCount(), 0u);
}

TEST_F(DemoTest, MusicThatCannotBeOpenedLeavesTheTickClock)
{
    auto demo = Load("soundfile = 'missing.ogg'\nRender = {{src='a', target={'b'}, demotime={0, 2.5}}}");
    EXPECT_FALSE(demo->Clock().HasMusic());
    EXPECT_NE(log.find("Load failed sound : missing.ogg"), std::string::npos) << log;
    EXPECT_EQ(demo->Clock().HistoryLength(), 75);
}

TEST_F(DemoTest, MusicOutsideTheDemoFolderIsRefused)
{
    std::filesystem::create_directories(folder + "/music");
    std::filesystem::copy_file("/proc/self/exe", folder + "/outside.ogg");  // exists, so only the name decides
    for (const char* name : {"/etc/passwd", "../outside.ogg", "music/../../outside.ogg", "..\\outside.ogg",
                             "C:\\outside.ogg", "\\outside.ogg"}) {
        SCOPED_TRACE(name);
        auto demo = Load(std::string("soundfile = [[") + name + "]]\nRender = {{src='a', target={'b'}, demotime={0, 2.5}}}");
        EXPECT_FALSE(demo->Clock().HasMusic());
        EXPECT_TRUE(demo->Clock().MusicPath().empty());
        EXPECT_NE(log.find("soundfile refused"), std::string::npos) << log;
    }
    auto inside = Load("soundfile = 'music/song.ogg'\nRender = {{src='a', target={'b'}, demotime={0, 2.5}}}");
    EXPECT_NE(log.find("Load failed sound : music/song.ogg"), std::string::npos) << log;  // tried: the name is fine
}

// A symlink is followed to where it really leads: inside the demo's folder
// (or, for a demo folder, inside the folder beside it, where qdbpack puts
// the music) the music is played, elsewhere refused.
TEST_F(DemoTest, MusicThroughASymlinkMustLeadIntoTheDemosFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder + "/tunes");
    std::ofstream(folder + "/tunes/song.ogg") << "not audio";
    fs::create_symlink("tunes/song.ogg", folder + "/inside.ogg");
    fs::create_symlink("/etc/passwd", folder + "/outside.ogg");
    fs::create_symlink("/etc", folder + "/system");
    fs::create_directories(folder + "/demo");
    struct {
        const char* soundfile;
        const char* fallback;  // the demo played from folder/demo, its music looked up beside it too
        bool played;
    } cases[] = {
        {"inside.ogg", nullptr, true},   {"tunes/song.ogg", nullptr, true}, {"outside.ogg", nullptr, false},
        {"system/passwd", nullptr, false}, {"inside.ogg", "../", true},     {"outside.ogg", "../", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.soundfile) + (c.fallback ? " beside" : ""));
        fs::current_path(c.fallback ? folder + "/demo" : folder);
        WriteArchive(std::string("soundfile = '") + c.soundfile + "'");
        Demo demo(*context);
        Open(demo);
        if (c.fallback)
            demo.Clock().SetMusicFallback(c.fallback);
        CaptureStdout capture;
        demo.LoadScript("demo.lua");
        log = capture.Finish();
        EXPECT_EQ(log.find("leads outside the demo's folder") != std::string::npos, !c.played) << log;
        EXPECT_EQ(demo.Clock().MusicPath().empty(), !c.played);
    }
}

TEST_F(DemoTest, NoSoundfileMeansNoMusicAndNoHistory)
{
    auto demo = Load("Render = {{src='a', target={'b'}, demotime={0, 2.5}}}");
    EXPECT_FALSE(demo->Clock().HasMusic());
    EXPECT_EQ(demo->Clock().HistoryLength(), 0);
    EXPECT_EQ(log.find("sound"), std::string::npos);
}

TEST_F(DemoTest, HistoryOfAnEndlessDemoIsCapped)
{
    auto demo = Load("soundfile = 'missing.ogg'\nRender = {{src='a', target={'b'}, demotime={0, math.huge}}}");
    EXPECT_TRUE(std::isinf(demo->endTime));
    EXPECT_GT(demo->Clock().HistoryLength(), 0);
    EXPECT_LE(demo->Clock().HistoryLength(), 4 * 60 * 60 * 30);
}
