// Frame execution with real scenes on the headless context: scene time of
// processes, and a post-processing entry that samples an earlier buffer.
#include "DemoFixture.h"
#include "DemoScenes.h"

namespace {

ArchiveEntries WithScenes(ArchiveEntries effects)
{
    ArchiveEntries entries = DemoScenes::Files();
    entries.insert(entries.end(), effects.begin(), effects.end());
    return entries;
}

void ClearScreen()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ExpectScreenPixel(int x, int y, int r, int g, int b)
{
    std::vector<uint8_t> p = ReadPixelRGBA(x, y);
    SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
    EXPECT_NEAR(p[0], r, 2);
    EXPECT_NEAR(p[1], g, 2);
    EXPECT_NEAR(p[2], b, 2);
}

}  // namespace

// The scene's "time" uniform is its scene time; drawn as red / 10.
TEST_F(DemoTest, BackwardsProcessShowsSceneTimeSixAtTwo)
{
    auto demo = Load(R"(
        Scene = {{name='quad', path='quad.MRZ'}}
        Process = {{scene='quad', scenetime={10, 0}, demotime={0, 5}}}
        Render = {{src='quad', target={'screen'}, shader='time', demotime={0, 5}}}
    )",
                     WithScenes({{"time.fx", DemoScenes::Effect("uniform vec4 time;",
                                                                "gl_FragColor = vec4(time.x / 10.0, 0.0, 0.0, 1.0);")}}));
    demo->Resize(kHeadlessWidth, kHeadlessHeight);
    ClearScreen();
    demo->Update(2);
    demo->Render(2);
    ExpectScreenPixel(128, 128, 153, 0, 0);
}

// Entry 1 clears the buffer red at depth 1, entry 2 draws a blue triangle
// into it at depth 0.5, entry 3 draws the quad on the screen with an effect
// that shows the buffer's red and blue and its depth. (A scene is prepared
// for drawing by the update of a process.)
TEST_F(DemoTest, PostEffectSamplesAnEarlierBuffersColourAndDepth)
{
    auto demo = Load(R"(
        Buffer = {{name='buf', color='RGBA8', depth='D24', width=64, height=64}}
        Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}}
        Process = {{scene='quad', demotime={0, 9}}, {scene='tri', demotime={0, 9}}}
        Render = {
            {src='clear', target={'buf'}, demotime={0, 9}, vec4={color='1,0,0,1', flag='1,1,0,0'}},
            {src='tri', target={'buf'}, shader='flat', demotime={0, 9}, vec4={paint='0,0,1,1'}},
            {src='quad', target={'screen'}, shader='post', demotime={0, 9}, tex={src='buf'}},
        }
    )",
                     WithScenes({
                         {"flat.fx", DemoScenes::Effect("uniform vec4 paint;", "gl_FragColor = paint;")},
                         {"post.fx", DemoScenes::Effect("uniform sampler2D src; uniform sampler2D src_depth;",
                                                        "vec4 c = texture2D(src, st);"
                                                        "gl_FragColor = vec4(c.r, c.b, texture2D(src_depth, st).r, 1.0);")},
                     }));
    demo->Resize(kHeadlessWidth, kHeadlessHeight);
    ClearScreen();
    demo->Update(1);
    demo->Render(1);
    ExpectScreenPixel(32, 32, 0, 255, 128);    // inside the triangle: blue at depth 0.5
    ExpectScreenPixel(224, 224, 255, 0, 255);  // outside: the red clear at depth 1
}
