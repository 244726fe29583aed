// Whole frames through the draw list on real GL, checked by reading pixels.
#include "DrawListFixture.h"
#include "DrawTestSupport.h"

#include "Gfx/IndexBuffer.h"
#include "Gfx/Texture.h"
#include "Gfx/VertexBuffer.h"

#include <cstdint>
#include <vector>

namespace {

// Three ways to issue the draw; calling DrawElements without an index buffer bound is expected to
// draw nothing.
enum class Draw { ElementsWithIndexBuffer, ElementsWithoutIndexBuffer, Arrays };

}  // namespace

TEST_F(DrawListTest, TexturedQuadIsDrawnWithItsUniforms)
{
    Effect* effect = LoadEffect(0);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a strip, counter-clockwise
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 2};
    // Two floats per vertex, so an 8-byte stride.
    layout.stride = 8;
    layout.vertexCount = 4;
    VertexBuffer vertices(*context, nullptr, layout, corners);
    const uint16_t strip[] = {0, 1, 2, 3};
    IndexBuffer indices(*context, GL_UNSIGNED_SHORT, 4, strip);

    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;  // B, G, R, A
    Texture texture(*context);
    texture.Upload(green.data(), 4, 4);

    Matrix4 halfWidth;  // identity
    // Halving x leaves the quad over only the middle half of the screen, so column 10 stays black.
    halfWidth[0] = 0.5f;
    // The fragment is tag times texel: green 0.5 * 1 gives about 128, and red 1 * 0 stays 0
    // because the texture has no red.
    const Vector4 tag{1, 0.5f, 1, 1};

    struct {
        Draw draw;
        int expectedGreen;  // at the centre
    } cases[] = {
        {Draw::ElementsWithIndexBuffer, 128},
        {Draw::ElementsWithoutIndexBuffer, 0},  // nothing to draw from
        {Draw::Arrays, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.draw));
        ClearHeadlessScreen();
        list->SetEffect(effect);
        list->SetMatrix("world", halfWidth);
        list->SetVector("tag", tag);
        list->SetTexture("tex", &texture);
        list->BindVertexBuffer(&vertices);
        if (c.draw == Draw::ElementsWithIndexBuffer)
            list->BindIndexBuffer(&indices);
        if (c.draw == Draw::Arrays)
            list->DrawArrays(GL_TRIANGLE_STRIP, 4);
        else
            list->DrawElements(GL_TRIANGLE_STRIP, 4);
        // Both unbinds and SetEffect(nullptr) are recorded in every case, even when no index
        // buffer was bound; Execute then replays the whole list.
        list->UnbindIndexBuffer(&indices);
        list->UnbindVertexBuffer(&vertices);
        list->SetEffect(nullptr);
        list->Execute();

        // ReadPixelRGBA returns bytes in R, G, B, A order.
        const std::vector<uint8_t> centre = ReadPixelRGBA(kHeadlessWidth / 2, kHeadlessHeight / 2);
        EXPECT_EQ(centre[0], 0);
        EXPECT_NEAR(centre[1], c.expectedGreen, 1);
        EXPECT_EQ(centre[2], 0);
        EXPECT_EQ(ReadPixelRGBA(10, kHeadlessHeight / 2)[1], 0);  // outside the half-width quad
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Clears the buffer and program bindings the frames left behind, so later tests start from
    // zero.
    vertices.Unbind();
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glUseProgram(0);
}
