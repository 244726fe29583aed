// The progress a demo start reports while it loads, and a start stopped
// through it.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include <vector>

namespace {

// Three scenes, two effects, a render entry without a src (skipped) and
// a clear entry; music that is not there, so opening it would leave a line.
const char* kScript = R"(
    soundfile = 'missing.ogg'
    Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}, {name='again', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}, {scene='tri', demotime={0, 9}}, {scene='again', demotime={0, 9}}}
    Render = {
        {src='clear', target={'screen'}, demotime={0, 9}, vec4={color='0,0,0,1', flag='1,1,0,0'}},
        {src='quad', target={'screen'}, shader='flat', demotime={0, 9}},
        {target={'screen'}, shader='flat', demotime={1, 9}},
        {src='again', target={'screen'}, shader='other', demotime={2, 9}},
    }
)";

struct Report {
    int done;
    int total;
    size_t scenes;   // loaded when the report came
    size_t effects;
};

class LoadProgressTest : public DemoTest {
protected:
    // Starts the demo as the window does, stopping at report stopAt (0: never).
    std::unique_ptr<Demo> Start(int stopAt = 0)
    {
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"flat.fx", DemoScenes::Effect("", "gl_FragColor = vec4(1.0);")});
        entries.push_back({"other.fx", DemoScenes::Effect("", "gl_FragColor = vec4(0.5);")});
        WriteArchive(kScript, entries);
        auto demo = std::make_unique<Demo>(*context);
        Open(*demo);
        Demo* watched = demo.get();
        demo->SetLoadProgress([this, watched, stopAt](int done, int total) {
            reports.push_back({done, total, watched->SceneCount(), watched->EffectCount()});
            return int(reports.size()) != stopAt;
        });
        CaptureStdout capture;
        EXPECT_TRUE(demo->LoadScript("demo.lua"));
        demo->Resize(64, 64);
        demo->WarmUp();
        log = capture.Finish();
        return demo;
    }

    std::vector<Report> reports;
};

}  // namespace

// 3 scenes, then 3 render entries' effects and warm-up draws, then the frame
// at 0: the plan of 3 + 2 * 4 + 1 shrinks to 10 once the Render table is read.
TEST_F(LoadProgressTest, CountsRiseBetweenResourcesAndEndAtTheTotal)
{
    auto demo = Start();
    ASSERT_EQ(reports.size(), 10u);
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].done, int(i) + 1);
        EXPECT_EQ(reports[i].total, i < 3 ? 12 : 10);
    }
    for (size_t scene = 0; scene < 3; ++scene)
        EXPECT_EQ(reports[scene].scenes, scene + 1) << "a report after each scene";
    EXPECT_EQ(reports[3].effects, 0u);  // the clear entry has no effect
    EXPECT_EQ(reports[4].effects, 1u);
    EXPECT_EQ(reports[5].effects, 2u);
    EXPECT_FALSE(demo->LoadStopped());
    EXPECT_NE(log.find("Load failed sound : missing.ogg"), std::string::npos) << "the music was looked for";

    demo->ReloadAll();  // the start is over: a reload reports nothing
    EXPECT_EQ(reports.size(), 10u);
}

// A stop finishes the resource in hand and loads nothing after it; the demo
// then goes away like any other.
TEST_F(LoadProgressTest, StopEndsTheStartAtThatReport)
{
    struct Case {
        int stopAt;
        size_t scenes;
        size_t effects;
    } cases[] = {
        {1, 1, 0},   // after the first scene
        {3, 3, 0},   // after the last scene
        {5, 3, 1},   // between the effects
        {8, 3, 2},   // during the warm-up
        {10, 3, 2},  // at the very end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        reports.clear();
        auto demo = Start(c.stopAt);
        EXPECT_EQ(reports.size(), size_t(c.stopAt)) << "no report after the stop";
        EXPECT_TRUE(demo->LoadStopped());
        EXPECT_EQ(demo->SceneCount(), c.scenes);
        EXPECT_EQ(demo->EffectCount(), c.effects);
        if (c.stopAt <= 3) {
            EXPECT_TRUE(demo->RenderEntries().empty());
            EXPECT_EQ(log.find("sound"), std::string::npos) << "no music opened: " << log;
        }
        demo.reset();
    }
}
