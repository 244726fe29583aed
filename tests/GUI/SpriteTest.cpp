/*
 * Exercises the sprite shader and batch on a GUI GL context. It covers shader linking and saving
 * and restoring the program, the vertex and index layout built by the rectangle and nine-slice
 * calls, that an empty batch leaves GL bindings alone, and pixels read back after real drawing.
 * The fixture creates the context, shader and batch in that order, since each takes a reference to
 * the one before.
 */
#include "GUI/GuiTexture.h"
#include "GUI/SpriteBatch.h"
#include "GUI/SpriteShader.h"

#include "GuiTestWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpriteFixture : ::testing::Test {
    void SetUp() override
    {
        RequireGuiGL();
        context = std::make_unique<RenderContext>();
        // Capture starts just before the SpriteShader constructor and ends right after it, so only
        // that constructor's printed output is later compared with the empty string.
        testing::internal::CaptureStdout();
        shader = std::make_unique<SpriteShader>(*context);
        shaderOutput = testing::internal::GetCapturedStdout();
        batch = std::make_unique<SpriteBatch>(*shader);
    }
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<SpriteShader> shader;
    std::unique_ptr<SpriteBatch> batch;
    std::string shaderOutput;
};

// Every field is compared; floats use EXPECT_FLOAT_EQ, so values computed as fractions such as 14
// / 64.0f match within rounding.
void ExpectVertex(const SpriteVertex& v, float x, float y, float z, uint32_t colour, float u, float vv)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_EQ(v.colour, colour);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
}

}  // namespace

TEST_F(SpriteFixture, ShaderCompilesAndLinksSilently)
{
    EXPECT_NE(shader->Program(), 0u);
    EXPECT_EQ(shaderOutput, "");
    GLint linked = GL_FALSE;
    glGetProgramiv(shader->Program(), GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
}

TEST_F(SpriteFixture, BeginAndEndRestoreTheCurrentProgram)
{
    // Runs once with no program bound and once with the shader's own program already bound, so End
    // must put back whatever was current before Begin, not just unbind.
    for (GLuint before : {0u, shader->Program()}) {
        glUseProgram(before);
        shader->Begin();
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, static_cast<GLint>(shader->Program()));
        EXPECT_TRUE(shader->InUse());
        shader->End();
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, static_cast<GLint>(before));
        EXPECT_FALSE(shader->InUse());
    }
    glUseProgram(0);
}

TEST_F(SpriteFixture, RectanglesShareTheQuadLayout)
{
    batch->SetColour(0x11223344);
    batch->SetTexCoord(0.25f, 0.75f);
    batch->AddRect(1, 2, 3, 4, 5);
    batch->AddTexturedRect(10, 20, 30, 40, 6, 0.1f, 0.2f, 0.3f, 0.4f);
    batch->AddRect(0, 0, 1, 1, 0);  // takes the previous quad's (s1, t1)

    const auto& v = batch->Vertices();
    ASSERT_EQ(v.size(), 12u);
    ExpectVertex(v[0], 1, 2, 5, 0x11223344, 0.25f, 0.75f);
    ExpectVertex(v[3], 3, 4, 5, 0x11223344, 0.25f, 0.75f);
    // Each quad's vertices go (x0,y0), (x1,y0), (x0,y1), (x1,y1), each taking u from its x side
    // and v from its y side: here (10,20) gets (0.1, 0.2).
    ExpectVertex(v[4], 10, 20, 6, 0x11223344, 0.1f, 0.2f);
    ExpectVertex(v[5], 30, 20, 6, 0x11223344, 0.3f, 0.2f);
    ExpectVertex(v[6], 10, 40, 6, 0x11223344, 0.1f, 0.4f);
    ExpectVertex(v[7], 30, 40, 6, 0x11223344, 0.3f, 0.4f);
    // All four vertices of the third quad carry (0.3, 0.4), not the 0.25/0.75 set by SetTexCoord,
    // so AddTexturedRect changes the batch's current coordinates.
    for (int i = 8; i < 12; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, 0.3f);
        EXPECT_FLOAT_EQ(v[i].v, 0.4f);
    }
    // Each quad adds two triangles, b,b+1,b+2 and b+2,b+1,b+3, where b is its first vertex: 0, 4
    // and 8 here.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11};
    EXPECT_EQ(batch->Indices(), expected);

    batch->Clear();
    EXPECT_TRUE(batch->Vertices().empty());
    EXPECT_TRUE(batch->Indices().empty());
}

TEST_F(SpriteFixture, NineSliceIsAFourByFourGrid)
{
    batch->AddRect(0, 0, 1, 1, 0);  // indices must start after existing vertices
    // The last two arguments are the texture step of the 4-pixel border. The negative v step runs
    // from 1.0 down toward 1 - 12/32, so the inner rows get 1 - 4/32 and 1 - 8/32.
    batch->AddNineSlice(100, 200, 190, 216, 0, 4.0f, 14 / 64.0f, 1.0f, 26 / 64.0f, 1 - 12 / 32.0f, 4 / 64.0f,
                        -4 / 32.0f);
    const auto& v = batch->Vertices();
    ASSERT_EQ(v.size(), 4u + 16u);
    // 16 vertices form a 4x4 grid of 9 cells, 6 indices each: 54, after the first quad's 6.
    ASSERT_EQ(batch->Indices().size(), 6u + 54u);

    // Inner columns sit the 4-pixel border in from each edge: 100 + 4 and 190 - 4. Rows follow the
    // same rule, 200 + 4 and 216 - 4.
    const float xs[4] = {100, 104, 186, 190};
    const float ys[4] = {200, 204, 212, 216};
    const float us[4] = {14 / 64.0f, 18 / 64.0f, 22 / 64.0f, 26 / 64.0f};
    const float vs[4] = {1.0f, 1 - 4 / 32.0f, 1 - 8 / 32.0f, 1 - 12 / 32.0f};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ExpectVertex(v[4 + 4 * r + c], xs[c], ys[r], 0, 0xFFFFFFFF, us[c], vs[r]);

    // Cell (1, 2): b = 4 + 4 * 1 + 2.
    const uint16_t* cell = batch->Indices().data() + 6 + (1 * 3 + 2) * 6;
    // For b = 10, the cell's corners are b, b+1, b+4 and b+5, since the next grid row is 4
    // vertices on; that gives 10,11,14 and then 14,11,15.
    const uint16_t expected[6] = {10, 11, 14, 14, 11, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cell[i], expected[i]);
}

// An empty batch must leave every GL binding exactly as it found it.
TEST_F(SpriteFixture, EmptyBatchCallsNoGL)
{
    GLuint probe = 0;
    // A real buffer is bound first, so an untouched binding can be told apart from one reset to 0.
    glGenBuffersARB(1, &probe);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, probe);
    glUseProgram(0);
    batch->Upload();
    batch->Draw();
    GLint bound = 0;
    GLint program = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(bound, static_cast<GLint>(probe));
    EXPECT_EQ(program, 0);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDeleteBuffersARB(1, &probe);
}

// Two quads over black: the skin-less white texture modulated by the vertex
// colour (mono 0), and a luminance texture as white coverage (mono 1).
TEST_F(SpriteFixture, DrawsColouredAndMonoQuadsInPixels)
{
    ClearToBlack();
    GuiTexture white(*context, 4, 4, false);
    std::fill(white.Pixels(), white.Pixels() + 64, 255);
    white.Upload();
    GuiTexture coverage(*context, 4, 1, true);
    const uint8_t ramp[4] = {0, 64, 128, 255};
    std::copy(ramp, ramp + 4, coverage.Pixels());
    coverage.Upload();

    // Column-major orthographic matrix: x from 0 to kGuiWidth maps to -1..1, and y is negated and
    // moved by +1, so row 0 is the top of the window.
    const float projection[16] = {2.0f / kGuiWidth, 0, 0, 0, 0, -2.0f / kGuiHeight, 0, 0, 0, 0, -0.01f, 0, -1, 1, 0, 1};
    shader->Begin();
    shader->SetMatrix("proj", projection);
    shader->SetInt("texture", 0);
    shader->SetFloat("mono", 0.0f);
    // Uniforms are set between Begin and End because glUniform calls apply to the program in use.
    shader->End();

    // R is packed in the lowest byte, so 0xFF0080FF gives R 0xFF, G 0x80, B 0x00, A 0xFF.
    batch->SetColour(0xFF0080FF);  // R 255, G 128, B 0
    batch->AddRect(10, 10, 20, 20, 0);
    batch->Upload();
    context->BindTexture(white.Name());
    batch->Draw();

    SpriteBatch text(*shader);
    // A 4x1 quad over the whole 4x1 texture maps one texel to one pixel, so each pixel should
    // equal its ramp value.
    text.AddTexturedRect(40, 10, 44, 11, 0, 0, 0, 1, 1);
    text.Upload();
    shader->Begin();
    shader->SetFloat("mono", 1.0f);
    shader->End();
    context->BindTexture(coverage.Name());
    text.Draw();

    EXPECT_EQ(PixelAt(15, 15), (Rgb{255, 128, 0}));
    EXPECT_EQ(PixelAt(20, 15), (Rgb{0, 0, 0})) << "x1 is exclusive";
    for (int i = 0; i < 4; ++i) {
        Rgb p = PixelAt(40 + i, 10);
        EXPECT_EQ(p[0], ramp[i]);
        EXPECT_EQ(p[1], ramp[i]);
        EXPECT_EQ(p[2], ramp[i]);
    }
    context->BindTexture(0);
}
