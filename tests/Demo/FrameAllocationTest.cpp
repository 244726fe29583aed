// Frames after the first allocate nothing, whatever the demo declares:
// process constants, buffer bindings whose names outgrow the short-string
// buffer (name + "_depth"), a named camera, an effect and clear entries.
// This file holds the test program's one allocation counter.
#include "AllocationCounter.h"

#include "DemoFixture.h"
#include "DemoScenes.h"

TEST_F(DemoTest, FramesAfterTheFirstAllocateNothing)
{
    auto files = DemoScenes::Files();
    files.push_back({"glow.fx", DemoScenes::Effect("uniform sampler2D a_long_binding_name; "
                                                   "uniform sampler2D a_long_binding_name_depth; uniform vec4 tint;",
                                                   "gl_FragColor = texture2D(a_long_binding_name, st) * tint;")});
    auto demo = Load(R"(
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
