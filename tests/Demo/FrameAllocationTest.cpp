// Frames after the first allocate nothing, whatever the demo declares:
// process constants, buffer bindings whose names outgrow the short-string
// buffer (name + "_depth"), a named camera, an effect, clear entries, and a
// tempo with sync tracks (one with a long name, two setting components).
// This file holds the test program's one allocation counter.
#include "AllocationCounter.h"

#include "DemoFixture.h"
#include "DemoScenes.h"

TEST_F(DemoTest, FramesAfterTheFirstAllocateNothing)
{
    auto files = DemoScenes::Files();
    files.push_back({"glow.fx", DemoScenes::Effect("uniform sampler2D a_long_binding_name; "
                                                   "uniform sampler2D a_long_binding_name_depth; uniform vec4 tint; "
                                                   "uniform vec4 a_long_group_name_level; uniform vec4 beat;",
                                                   "gl_FragColor = texture2D(a_long_binding_name, st) * tint * "
                                                   "a_long_group_name_level + beat;")});
    files.push_back({"sync.rocket", R"(<sync><tracks>
        <track name="a_long_group_name:level"><key row="0" value="1" interpolation="1"/><key row="64" value="0"/></track>
        <track name="tint.x"><key row="0" value="1" interpolation="2"/><key row="9" value="0"/></track>
        <track name="tint.w"/>
    </tracks></sync>)"});
    auto demo = Load(R"(
        Sync = {}
        Buffer = {{name='an_offscreen_target', color='RGBA8', depth='D24', width=16, height=16}}
        Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}}
        Process = {
            {scene='quad', demotime={0, 10}, scenetime={0, 10}, camera='a_camera_name_past_sixteen',
             vec4={first_constant_name='1,0,0,1', second_constant_name='0,1,0,1', c3='1,1,1,1', c4='0,0,0,1'}},
            {scene='tri', demotime={0, 10}, scenetime={0, 10}},
        }
        Render = {
            {demotime={0, 10}, vec4={color='0,0,0,1', flag='1,1,0,0'}},
            {src='tri', target={'an_offscreen_target'}, demotime={0, 10}},
            {src='quad', target={'screen'}, shader='glow', demotime={0, 10},
             tex={a_long_binding_name='an_offscreen_target'}, vec4={tint='1,1,1,1'}},
        }
    )",
                     files);
    ASSERT_NE(demo->FindEffect("glow"), nullptr) << log;
    ASSERT_EQ(demo->Tracks().Count(), 3u) << log;
    EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
    demo->Resize(64, 64);
    demo->WarmUp();
    demo->Update(0.5);
    demo->Render(0.5);  // the first frame may still grow what it keeps

    if (!kHeapCounted)
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    const int64_t before = heapAllocations.load();
    for (int frame = 1; frame <= 20; ++frame) {
        demo->Update(0.5 + frame / 60.0);
        demo->Render(0.5 + frame / 60.0);
    }
    EXPECT_EQ(heapAllocations.load() - before, 0);
}
