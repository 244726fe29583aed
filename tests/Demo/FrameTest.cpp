// Frame execution on the headless context: which entries run at a time,
// where they draw, what clear entries do and how buffer bindings reach an
// effect's uniforms. Pixels and GL state are read back.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Gfx/Effect.h"
#include "Gfx/GLExtensions.h"
#include "Gfx/RenderBuffer.h"
#include "Render/Scene.h"

#include <vector>

namespace {

// Channels are whole numbers from 0 to 255, as ReadPixelRGBA returns them.
struct Rgba {
    int r, g, b, a;
};

// Fills the buffer with green and its depth with 0.5.
void FillBuffer(RenderBuffer& buffer)
{
    FrameBufferObject& fbo = buffer.FrameBuffer();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo.Name());
    glViewport(0, 0, fbo.Width(), fbo.Height());
    glClearColor(0, 1, 0, 1);
    glClearDepth(0.5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Puts back a clear depth of 1 and a clear colour of zero, so a later glClear made outside
    // this helper does not inherit the green and the 0.5.
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Reads one pixel through the buffer's framebuffer and then rebinds the screen. The warm-up tests
// pass 0,0 for the one pixel the warm-up draws into, and keep the default 1,1 for a pixel it
// leaves alone.
Rgba BufferPixel(RenderBuffer& buffer, int x = 1, int y = 1)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffer.FrameBuffer().Name());
    std::vector<uint8_t> p = ReadPixelRGBA(x, y);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return {p[0], p[1], p[2], p[3]};
}

// Reads the depth at pixel 1,1 as a float from 0 to 1. The starting -1 lies outside that range, so
// a read that stores nothing cannot pass for a real depth.
float BufferDepth(RenderBuffer& buffer)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, buffer.FrameBuffer().Name());
    float depth = -1;
    glReadPixels(1, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return depth;
}

// Queries a unit's 2D binding by making that unit active, then makes unit 0 active again so the
// query leaves the active unit as it found it.
GLuint TextureOnUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    return GLuint(name);
}

// Unbinds units 0 to 7, so any texture found bound afterwards was bound by the render under test.
void ClearUnits()
{
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

// For a sampler uniform, the value read is the texture unit it samples.
int UniformInt(GLuint program, const char* name)
{
    GLint value = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

Vector4 UniformVector(GLuint program, const char* name)
{
    float v[4] = {-1, -1, -1, -1};
    glGetUniformfv(program, glGetUniformLocation(program, name), v);
    return {v[0], v[1], v[2], v[3]};
}

// Two 8×8 buffers, each with colour and depth. The width of 8 is what the viewport and buffer-size
// checks below expect.
const char* kBufferDeclarations = R"(
    Buffer = {
        {name='buf', color='RGBA8', depth='D24', width=8, height=8},
        {name='other', color='RGBA8', depth='D24', width=8, height=8},
    }
)";

// Samples both bindings, so every sampler is an active uniform.
const char* kSamplingEffect = R"(
    VertexShader = [[void main() { gl_Position = gl_Vertex; }]]
    FragmentShader = [[
        uniform sampler2D A; uniform sampler2D A_depth;
        uniform sampler2D B; uniform sampler2D B_depth;
        uniform vec4 k; uniform vec4 time;
        void main() {
            vec2 c = vec2(0.5);
            gl_FragColor = texture2D(A, c) + texture2D(A_depth, c) + texture2D(B, c)
                         + texture2D(B_depth, c) + k + time;
        }
    ]]
)";

}  // namespace

// The span {2, 5} counts as active for 2 <= t < 5. Each case sits 0.001 to either side of an edge:
// a run clears the buffer red, and no run leaves the green from FillBuffer.
TEST_F(DemoTest, EntryIsActiveFromItsStartUntilJustBeforeItsEnd)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Render = {{src='clear', target={'buf'}, demotime={2, 5}, vec4={color='1,0,0,1', flag='1,0,0,0'}}}
    )");
    RenderBuffer& buffer = *demo->FindBuffer("buf");
    struct Case {
        double t;
        bool draws;
    } cases[] = {{1.999, false}, {2, true}, {4.999, true}, {5, false}};
    for (const Case& c : cases) {
        // Refills before every case, so red cannot carry over from an earlier time.
        FillBuffer(buffer);
        demo->Render(c.t);
        Rgba p = BufferPixel(buffer);
        SCOPED_TRACE(c.t);
        EXPECT_EQ(p.r, c.draws ? 255 : 0);
        EXPECT_EQ(p.g, c.draws ? 0 : 255);
    }
}

// The flag's first component selects a colour clear and its second a depth clear. Whatever is not
// cleared keeps FillBuffer's green and 0.5. The last case gives a colour but no flag, and nothing
// changes.
TEST_F(DemoTest, ClearEntries)
{
    struct Case {
        const char* vec4;
        Rgba color;
        float depth;
    } cases[] = {
        {"color='1,0,0,1', flag='1,1,0,0'", {255, 0, 0, 255}, 1.0f},
        {"color='1,0,0,1', flag='0,1,0,0'", {0, 255, 0, 255}, 1.0f},  // depth only
        {"color='0,0,1,1', flag='1,0,0,0'", {0, 0, 255, 255}, 0.5f},  // colour only
        {"color='1,1,1,1', other='1,1,0,0'", {0, 255, 0, 255}, 0.5f},  // no flag: nothing cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vec4);
        // The vec4 is part of the script, so each case loads a demo of its own.
        auto demo = Load(std::string(kBufferDeclarations) + "Render = {{src='clear', target={'buf'}, demotime={0, 1}, vec4={" +
                         c.vec4 + "}}}");
        RenderBuffer& buffer = *demo->FindBuffer("buf");
        FillBuffer(buffer);
        demo->Render(0.5);
        Rgba p = BufferPixel(buffer);
        EXPECT_EQ(p.r, c.color.r);
        EXPECT_EQ(p.g, c.color.g);
        EXPECT_EQ(p.b, c.color.b);
        EXPECT_NEAR(BufferDepth(buffer), c.depth, 1e-4);
    }
}

TEST_F(DemoTest, ClearEntryClearsDepthAfterAnEffectTurnedDepthWritesOff)
{
    auto demo = Load(std::string(kBufferDeclarations) +
                     "Render = {{src='clear', target={'buf'}, demotime={0, 1}, vec4={flag='0,1,0,0'}}}");
    RenderBuffer& buffer = *demo->FindBuffer("buf");
    FillBuffer(buffer);
    // With depth writes masked, glClear leaves depth untouched. A depth of 1 afterwards therefore
    // shows that the clear entry turned writes back on itself.
    glDepthMask(GL_FALSE);  // as an effect with DepthMask false leaves it
    demo->Render(0.5);
    EXPECT_NEAR(BufferDepth(buffer), 1.0f, 1e-4);
    // Puts back the default mask so this state does not leak into later GL calls.
    glDepthMask(GL_TRUE);
}

TEST_F(DemoTest, TargetsAndTheScreenViewport)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Render = {
            {src='clear', target={'buf'}, demotime={0, 1}, vec4={color='0.2,0.4,0.6,1', flag='1,0,0,0'}},
            {src='clear', target={'screen'}, demotime={1, 2}},
        }
    )");
    demo->Resize(100, 50);
    // Starts from a 3×3 viewport, so the 8 checked after the render can only have been set by the
    // demo for the buffer target.
    glViewport(0, 0, 3, 3);
    demo->Render(0.5);
    GLint viewport[4], framebuffer = -1;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_EQ(framebuffer, 0);  // the target is unbound again
    EXPECT_EQ(viewport[2], 8);  // but the viewport stays the target's
    float clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_NEAR(clearColor[1], 0.4f, 1e-6);  // the clear colour stays set

    // At 1.5 only the screen entry, {1, 2}, is active, because the buffer entry {0, 1} ends before
    // it. The viewport becomes the 100×50 passed to Resize.
    demo->Render(1.5);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
}

// Resize passes its size to each scene's data, while a buffer keeps its declared 8×8.
TEST_F(DemoTest, ResizeSetsEverySceneViewportButNoBuffer)
{
    auto demo = Load(std::string(kBufferDeclarations) + "Scene = {{name='a', path='a.mrz'}, {name='b', path='b.mrz'}}",
                     {{"a.mrz", "-"}, {"b.mrz", "-"}});
    demo->Resize(640, 360);
    for (const char* name : {"a", "b"}) {
        ASSERT_NE(demo->FindScene(name), nullptr) << log;
        EXPECT_EQ(demo->FindScene(name)->Data().width, 640);
        EXPECT_EQ(demo->FindScene(name)->Data().height, 360);
    }
    EXPECT_EQ(demo->Width(), 640);
    EXPECT_EQ(demo->FindBuffer("buf")->FrameBuffer().Width(), 8);
}

// The tex table lists B before A, yet A takes units 2 and 3 and B takes 4 and 5. Each binding uses
// a colour unit plus the next unit for its _depth sampler.
TEST_F(DemoTest, BufferBindingsTakeUnitPairsFromTwoAndSetTheirUniforms)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Scene = {{name='s', path='s.mrz'}}
        Render = {{src='s', target={'other'}, shader='sample', demotime={3, 4},
                   tex={B='other', A='buf'}, vec4={k='1,2,3,4'}}}
    )",
                     {{"sample.fx", kSamplingEffect}, {"s.mrz", "-"}});
    Effect* effect = demo->FindEffect("sample");
    ASSERT_NE(effect, nullptr);
    GLuint program = effect->Program();
    ASSERT_NE(program, 0u);
    ClearUnits();
    // Unbinding the program first means the zero checked at the end can only be the demo restoring
    // it.
    glUseProgram(0);
    demo->Render(3.25);

    RenderBuffer& a = *demo->FindBuffer("buf");
    RenderBuffer& b = *demo->FindBuffer("other");
    EXPECT_EQ(TextureOnUnit(2), a.FrameBuffer().ColorTexture());
    EXPECT_EQ(TextureOnUnit(3), a.FrameBuffer().DepthTexture());
    EXPECT_EQ(TextureOnUnit(4), b.FrameBuffer().ColorTexture());
    EXPECT_EQ(TextureOnUnit(5), b.FrameBuffer().DepthTexture());
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);
    EXPECT_EQ(UniformInt(program, "A"), 2);
    EXPECT_EQ(UniformInt(program, "A_depth"), 3);
    EXPECT_EQ(UniformInt(program, "B"), 4);
    EXPECT_EQ(UniformInt(program, "B_depth"), 5);
    Vector4 k = UniformVector(program, "k");
    EXPECT_EQ(k.x, 1);
    EXPECT_EQ(k.w, 4);
    // The entry starts at 3 and is drawn at 3.25, so its local time is 3.25 - 3 = 0.25, in x and
    // in w.
    Vector4 time = UniformVector(program, "time");  // the entry's local time
    EXPECT_FLOAT_EQ(time.x, 0.25f);
    EXPECT_FLOAT_EQ(time.w, 0.25f);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);  // the effect was restored
}

// With shader='default' the scene is drawn with its own materials. The tex binding to buf is then
// not applied, and units 2 and 3 stay empty.
TEST_F(DemoTest, OwnMaterialsSetNoBindings)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Scene = {{name='s', path='s.mrz'}}
        Render = {{src='s', target={'other'}, shader='default', demotime={0, 1}, tex={A='buf'}}}
    )");
    ClearUnits();
    demo->Render(0.5);
    EXPECT_EQ(TextureOnUnit(2), 0u);
    EXPECT_EQ(TextureOnUnit(3), 0u);
}

TEST_F(DemoTest, WarmUpDrawsEveryEntryAtItsStart)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Render = {
            {src='clear', target={'buf'}, demotime={2, 5}, vec4={color='1,0,0,1', flag='1,0,0,0'}},
            {src='clear', target={'other'}, demotime={7, 9}, vec4={color='0,0,1,1', flag='1,0,0,0'}},
        }
    )");
    // Filling first makes every pixel the warm-up skips read green, so only the drawn ones turn
    // red or blue.
    FillBuffer(*demo->FindBuffer("buf"));
    FillBuffer(*demo->FindBuffer("other"));
    demo->WarmUp();
    // Each entry draws once, at its start time, into the first pixel only:
    // enough for the driver to have built and uploaded what it needs.
    EXPECT_EQ(BufferPixel(*demo->FindBuffer("buf"), 0, 0).r, 255);
    EXPECT_EQ(BufferPixel(*demo->FindBuffer("other"), 0, 0).b, 255);
    // Pixel 1,1 keeps the green fill, whose red is 0.
    EXPECT_EQ(BufferPixel(*demo->FindBuffer("buf"), 1, 1).r, 0) << "the rest is not rasterised";
}

// The frame at 0 that ends the warm-up goes into the one pixel too: the
// first frame of play draws itself whole. The scissor is off afterwards.
TEST_F(DemoTest, WarmUpEndsWithTheFrameAtZeroInOnePixelAndTheClipOff)
{
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Render = {{src='clear', target={'buf'}, demotime={0, 5}, vec4={color='1,0,1,1', flag='1,0,0,0'}}}
    )");
    FillBuffer(*demo->FindBuffer("buf"));
    demo->WarmUp();
    const Rgba first = BufferPixel(*demo->FindBuffer("buf"), 0, 0);
    EXPECT_EQ(first.r, 255);
    EXPECT_EQ(first.b, 255);
    // A green of 255 at 1,1 is FillBuffer's fill, so the frame at 0 touched only pixel 0,0.
    EXPECT_EQ(BufferPixel(*demo->FindBuffer("buf"), 1, 1).g, 255) << "no whole frame is rasterised";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// Each entry is drawn once in the warm-up however many others are active at
// its start, so the warm-up grows with the entry count, not its square.
// Every draw adds 1 to the red of the first pixel: ten entries starting one
// after another count 10 (drawing every active entry at each start: 55).
TEST_F(DemoTest, WarmUpDrawsEachEntryOnce)
{
    constexpr int kEntries = 10;
    std::string render;
    for (int i = 1; i <= kEntries; ++i)
        render += "{src='quad', target={'buf'}, shader='count', demotime={" + std::to_string(i) + ", 99}},\n";
    ArchiveEntries files = DemoScenes::Files();
    // ONE/ONE blending with no depth test makes each draw add 1/255 to every channel. Red starts
    // at 0 after FillBuffer, so it ends equal to the number of draws.
    files.push_back({"count.fx", "Blend = true BlendSrc = 'ONE' BlendDst = 'ONE' DepthTest = false\n" +
                                     DemoScenes::Effect("", "gl_FragColor = vec4(1.0 / 255.0);")});
    auto demo = Load(std::string(kBufferDeclarations) + R"(
        Scene = {{name='quad', path='quad.MRZ'}}
        Process = {{scene='quad', demotime={0, 99}}}
        Render = {)" + render + "}",
                     files);
    // Confirms that all ten entries were read, so a count of 10 cannot come from fewer entries
    // drawn more than once.
    ASSERT_EQ(demo->RenderEntries().size(), size_t(kEntries)) << log;
    FillBuffer(*demo->FindBuffer("buf"));
    demo->WarmUp();
    EXPECT_EQ(BufferPixel(*demo->FindBuffer("buf"), 0, 0).r, kEntries);
}
