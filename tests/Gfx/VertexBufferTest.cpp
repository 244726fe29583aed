/*
 * Exercises VertexBuffer against a real headless GL context. It checks layout offsets packed from
 * component sizes, attribute locations looked up by name in the linked program, and Bind/Unbind
 * touching only attributes that were found. It also checks that locations are looked up again only
 * when the program changes, that the layout walk stops at an empty slot, how uploads fill the
 * buffer, and real draws read back pixel by pixel. Each test gets a fresh RenderContext made after
 * the headless context is current, and an empty GL call log, so spies installed in the body see
 * only the calls that follow.
 */
#include "Gfx/RenderContext.h"
#include "Gfx/VertexBuffer.h"

#include "GLSpy.h"
#include "HeadlessGL.h"
#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// The scene's vertex record: every attribute is used, so all stay active.
const char* kSceneVertex =
    "attribute vec3 pos; attribute vec4 col; attribute vec3 nor; attribute vec2 uv;\n"
    "varying vec4 vcol;\n"
    "void main() { vcol = col + vec4(nor.z, uv, 0.0) * 0.001; gl_Position = vec4(pos, 1.0); }\n";
const char* kColorFragment = "varying vec4 vcol; void main() { gl_FragColor = vcol; }\n";
// Only "pos": the other attributes are absent from this program.
const char* kPositionOnlyVertex = "attribute vec3 pos; void main() { gl_Position = vec4(pos, 1.0); }\n";
const char* kWhiteFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

// Mirrors SceneLayout field for field: pos takes 12 bytes at 0, col 4 bytes at 12, nor 12 bytes at
// 16 and uv 8 bytes at 28.
struct SceneVertex {
    float pos[3];
    uint8_t col[4];
    float nor[3];
    float uv[2];
};
// 3*4 + 4*1 + 3*4 + 2*4 = 36 with no padding, so this stride agrees with the packed offsets the
// buffer computes from component sizes.
static_assert(sizeof(SceneVertex) == 36);

// Gives only names, types, normalize flags and counts; offsets and locations are left for
// VertexBuffer to fill in.
VertexLayout SceneLayout(int vertexCount)
{
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 3};
    // col is four unsigned bytes with the flag true, which the pointer call passes as normalized,
    // so 255 reaches the shader as 1.0.
    layout.attributes[1] = {"col", GL_UNSIGNED_BYTE, true, 4};
    layout.attributes[2] = {"nor", GL_FLOAT, false, 3};
    layout.attributes[3] = {"uv", GL_FLOAT, false, 2};
    // One stride for the whole record puts all four attributes interleaved in a single block.
    layout.stride = sizeof(SceneVertex);
    layout.vertexCount = vertexCount;
    return layout;
}

// Reads GL_BUFFER_SIZE by binding the buffer, then binds 0 again so later draws and binding checks
// do not pick this buffer up; stays -1 if the query writes nothing.
GLint BufferSize(GLuint name)
{
    GLint size = -1;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return size;
}

// Clears the screen and draws the buffer's four vertices as a strip.
void DrawStrip(Effect& effect, VertexBuffer& buffer)
{
    ClearHeadlessScreen();
    effect.Apply();
    buffer.Bind();
    // A fixed count of four vertices draws two triangles covering the quad, so the buffer must
    // hold at least four records.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    buffer.Unbind();
    effect.Restore();
}

class VertexBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // On failure the assert returns from SetUp before the RenderContext is made, so no context
        // is built without GL current.
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        // Calls made while setting up the fixture would otherwise show up in the tests' expected
        // call lists.
        GLCallLog().clear();
    }

    std::unique_ptr<RenderContext> context;
};

}  // namespace

// The seven integer and float types give their byte widths; double, half float and 0 give 0, which
// marks a type the buffer cannot size.
TEST(ComponentSize, SevenTypesAndNothingElse)
{
    struct {
        GLenum type;
        int bytes;
    } cases[] = {
        {GL_BYTE, 1}, {GL_UNSIGNED_BYTE, 1}, {GL_SHORT, 2}, {GL_UNSIGNED_SHORT, 2}, {GL_INT, 4},
        {GL_UNSIGNED_INT, 4}, {GL_FLOAT, 4}, {GL_DOUBLE, 0}, {0, 0}, {GL_HALF_FLOAT_ARB, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComponentSize(c.type), c.bytes) << "type 0x" << std::hex << c.type;
}

// Offsets are a running sum of count times component size: pos 0, col 0+3*4=12, nor 12+4*1=16, uv
// 16+3*4=28. Size is vertexCount times stride, 3*36=108. Every location must equal GL's own answer
// and not be -1, since the shader uses all four.
TEST_F(VertexBufferTest, SceneRecordResolvesByNameWithPackedOffsets)
{
    auto effect = LinkTestEffect(*context, kSceneVertex, kColorFragment);
    // With null data no vertices are uploaded, so only the layout is examined here.
    VertexBuffer buffer(*context, effect.get(), SceneLayout(3), nullptr);

    const VertexAttribute* slots = buffer.Layout().attributes;
    const int expectedOffsets[] = {0, 12, 16, 28};
    const char* names[] = {"pos", "col", "nor", "uv"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(slots[i].offset, expectedOffsets[i]) << names[i];
        EXPECT_EQ(slots[i].location, glGetAttribLocation(effect->Program(), names[i])) << names[i];
        EXPECT_NE(slots[i].location, -1) << names[i];
    }
    EXPECT_EQ(buffer.Layout().stride, 36);
    EXPECT_EQ(buffer.Size(), 3 * 36);
}

// A program with only pos leaves the other three slots at -1. Bind and Unbind must then enable,
// point and disable pos alone. The pointer call reads 3 components of type 5126 (GL_FLOAT), not
// normalized, stride 36, offset 0.
TEST_F(VertexBufferTest, AttributesMissingFromTheProgramAreSkippedByBindAndUnbind)
{
    auto effect = LinkTestEffect(*context, kPositionOnlyVertex, kWhiteFragment);
    VertexBuffer buffer(*context, effect.get(), SceneLayout(3), nullptr);
    const VertexAttribute* slots = buffer.Layout().attributes;
    EXPECT_NE(slots[0].location, -1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(slots[i].location, -1) << slots[i].name;

    GL_SPY(glEnableVertexAttribArray);
    GL_SPY(glDisableVertexAttribArray);
    GL_SPY(glVertexAttribPointer);
    const std::string location = std::to_string(slots[0].location);
    buffer.Bind();
    buffer.Unbind();
    const std::vector<std::string> expected = {
        "glEnableVertexAttribArray(" + location + ")",
        "glVertexAttribPointer(" + location + ", 3, 5126, 0, 36, 0)",
        "glDisableVertexAttribArray(" + location + ")",
    };
    EXPECT_EQ(GLCallLog(), expected);
}

// Both a null effect and one whose program is 0 must leave every location at -1 without calling
// glGetAttribLocation at all.
TEST_F(VertexBufferTest, NullOrUnlinkedProgramFindsNoAttribute)
{
    Effect unlinked(*context);  // program 0
    for (const Effect* effect : {static_cast<const Effect*>(nullptr), static_cast<const Effect*>(&unlinked)}) {
        // Installed inside the loop so the empty-log check covers each effect's construction on
        // its own.
        GL_SPY(glGetAttribLocation);
        VertexBuffer buffer(*context, effect, SceneLayout(3), nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buffer.Layout().attributes[i].location, -1) << buffer.Layout().attributes[i].name;
        EXPECT_TRUE(GLCallLog().empty());
    }
}

// The log is never cleared here, so the counts add up: switching to the second program looks up
// all four names (4), and switching back looks them up again (8). Binding the program already in
// use costs nothing.
TEST_F(VertexBufferTest, BindProgramResolvesOnlyWhenTheProgramChanges)
{
    auto first = LinkTestEffect(*context, kSceneVertex, kColorFragment);
    auto second = LinkTestEffect(*context, kPositionOnlyVertex, kWhiteFragment);
    VertexBuffer buffer(*context, first.get(), SceneLayout(3), nullptr);

    GL_SPY(glGetAttribLocation);
    buffer.BindProgram(first.get());
    EXPECT_TRUE(GLCallLog().empty());

    buffer.BindProgram(second.get());
    EXPECT_EQ(GLCallLog().size(), 4u);
    EXPECT_EQ(buffer.Layout().attributes[1].location, -1);

    buffer.BindProgram(first.get());
    EXPECT_EQ(GLCallLog().size(), 8u);
    EXPECT_NE(buffer.Layout().attributes[1].location, -1);
}

// Emptying slot 1 ends the walk after pos. Only one lookup is made, slot 2 keeps its preset offset
// 99 and location 77 untouched, and Bind enables a single array, even though slot 2 is filled.
TEST_F(VertexBufferTest, WalkStopsAtTheFirstEmptySlot)
{
    auto effect = LinkTestEffect(*context, kSceneVertex, kColorFragment);
    VertexLayout layout = SceneLayout(3);
    layout.attributes[1] = VertexAttribute{};
    layout.attributes[2].offset = 99;
    layout.attributes[2].location = 77;

    GL_SPY(glGetAttribLocation);
    VertexBuffer buffer(*context, effect.get(), layout, nullptr);
    EXPECT_EQ(GLCallsStartingWith("glGetAttribLocation").size(), 1u);
    EXPECT_EQ(buffer.Layout().attributes[2].offset, 99);
    EXPECT_EQ(buffer.Layout().attributes[2].location, 77);

    GL_SPY(glEnableVertexAttribArray);
    buffer.Bind();
    EXPECT_EQ(GLCallsStartingWith("glEnableVertexAttribArray").size(), 1u);
    buffer.Unbind();
}

// Null data still creates a buffer object (a nonzero name) but with no storage. Upload then gives
// it 2*36=72 bytes, and uploading null afterwards leaves those 72 bytes as they are.
TEST_F(VertexBufferTest, NullDataLeavesTheBufferEmptyUntilUpload)
{
    const SceneVertex vertices[2] = {};
    VertexBuffer buffer(*context, nullptr, SceneLayout(2), nullptr);
    ASSERT_NE(buffer.BufferName(), 0u);
    EXPECT_EQ(BufferSize(buffer.BufferName()), 0);

    buffer.Upload(vertices);
    EXPECT_EQ(BufferSize(buffer.BufferName()), 72);
    buffer.Upload(nullptr);
    EXPECT_EQ(BufferSize(buffer.BufferName()), 72);

    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
    EXPECT_EQ(bound, 0);
}

// The colour is interpolated across x. The pixel at x=2 has its centre at 2.5/256 of the width, so
// red is about 255*(1-0.0098)=252.5 and blue about 2.5. The pixel at x=253 mirrors this, hence 253
// and 2 with a tolerance of 3.
TEST_F(VertexBufferTest, TriangleIsDrawnWithColoursFromTheBuffer)
{
    auto effect = LinkTestEffect(*context, kSceneVertex, kColorFragment);
    // Counter-clockwise, so the effect's back-face culling keeps it; the
    // left half is red, the right half blue.
    const SceneVertex vertices[] = {
        {{-1, -1, 0}, {255, 0, 0, 255}, {0, 0, 1}, {0, 0}},
        {{1, -1, 0}, {0, 0, 255, 255}, {0, 0, 1}, {1, 0}},
        {{-1, 1, 0}, {255, 0, 0, 255}, {0, 0, 1}, {0, 1}},
        {{1, 1, 0}, {0, 0, 255, 255}, {0, 0, 1}, {1, 1}},
    };
    VertexBuffer buffer(*context, effect.get(), SceneLayout(4), vertices);
    DrawStrip(*effect, buffer);

    const std::vector<uint8_t> left = ReadPixelRGBA(2, kHeadlessHeight / 2);
    const std::vector<uint8_t> right = ReadPixelRGBA(kHeadlessWidth - 3, kHeadlessHeight / 2);
    EXPECT_NEAR(left[0], 253, 3);
    EXPECT_NEAR(left[2], 2, 3);
    EXPECT_NEAR(right[0], 2, 3);
    EXPECT_NEAR(right[2], 253, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A skinned mesh's layout: positions and normals in block 0, refilled on
// their own, and colours and texture coordinates in block 1, filled once.
TEST_F(VertexBufferTest, SecondBlockKeepsItsRecordsWhileTheFirstIsRefilled)
{
    struct Moving {
        float pos[3];
        float nor[3];
    };
    struct Fixed {
        uint8_t col[4];
        float uv[2];
    };
    // The fifth initializer value 1 puts col and uv in block 1, which has its own stride. Block 0
    // fills 4*24=96 bytes first, so col sits at 96 and uv at 100, and the whole buffer is
    // 4*(24+12)=144 bytes.
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 3};
    layout.attributes[1] = {"nor", GL_FLOAT, false, 3};
    layout.attributes[2] = {"col", GL_UNSIGNED_BYTE, true, 4, 1};
    layout.attributes[3] = {"uv", GL_FLOAT, false, 2, 1};
    layout.stride = sizeof(Moving);
    layout.secondStride = sizeof(Fixed);
    layout.vertexCount = 4;
    auto effect = LinkTestEffect(*context, kSceneVertex, kColorFragment);
    VertexBuffer buffer(*context, effect.get(), layout, nullptr);
    const VertexAttribute* slots = buffer.Layout().attributes;
    const int expectedOffsets[] = {0, 12, 4 * 24, 4 * 24 + 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slots[i].offset, expectedOffsets[i]) << slots[i].name;
    EXPECT_EQ(buffer.Size(), 4 * (24 + 12));

    // A red quad over the left half, then the same quad moved to the right half.
    const Fixed red[4] = {{{255, 0, 0, 255}, {0, 0}}, {{255, 0, 0, 255}, {1, 0}},
                          {{255, 0, 0, 255}, {0, 1}}, {{255, 0, 0, 255}, {1, 1}}};
    // x runs from -1 to 0 and covers the left half; adding 1 to each x moves the quad to the right
    // half.
    const Moving left[4] = {{{-1, -1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}},
                            {{-1, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    Moving right[4];
    std::copy(std::begin(left), std::end(left), right);
    for (Moving& m : right)
        m.pos[0] += 1;
    // Block 1 is uploaded once before any draw; each drawn() call refills only block 0, so the red
    // must survive both refills.
    buffer.UploadBlock(1, red);
    // Returns the red channel at the left and right edges of the middle row.
    auto drawn = [&](const Moving* positions) {
        buffer.UploadBlock(0, positions);
        DrawStrip(*effect, buffer);
        return std::pair{ReadPixelRGBA(2, kHeadlessHeight / 2)[0],
                         ReadPixelRGBA(kHeadlessWidth - 3, kHeadlessHeight / 2)[0]};
    };
    const auto [leftRed, rightBlack] = drawn(left);
    EXPECT_NEAR(leftRed, 255, 3);
    EXPECT_NEAR(rightBlack, 0, 3);
    const auto [leftBlack, rightRed] = drawn(right);
    EXPECT_NEAR(leftBlack, 0, 3);
    EXPECT_NEAR(rightRed, 255, 3);
    // Two refills of block 0 leave the size at 144 bytes, so UploadBlock keeps writing into the
    // storage made for the whole layout.
    EXPECT_EQ(BufferSize(buffer.BufferName()), 4 * 36);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
