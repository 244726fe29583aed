/*
 * Checks that IndexTypeForWidth picks a GL index type from a byte width, and that IndexBuffer
 * holds 16- and 32-bit indices GL can draw from. Each draw case fills a vertex buffer whose only
 * non-zero vertices cover the right half of the screen, draws them through the element buffer and
 * reads one pixel on each side. The buffer's size is checked both through IndexBuffer and by
 * asking GL.
 */
#include "Gfx/IndexBuffer.h"
#include "Gfx/RenderContext.h"
#include "Gfx/VertexBuffer.h"

#include "HeadlessGL.h"
#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char* kVertex = "attribute vec2 pos; void main() { gl_Position = vec4(pos, 0.0, 1.0); }\n";
const char* kWhite = "void main() { gl_FragColor = vec4(1.0); }\n";

// Binds the buffer to the element target only to ask its size, then binds 0; the -1 start stays
// only if GL writes nothing.
GLint ElementBufferSize(GLuint name)
{
    GLint size = -1;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name);
    glGetBufferParameterivARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    return size;
}

// Six vertices of the right half of the screen, placed at firstVertex in a
// buffer of firstVertex + 6 vertices; the rest are at the origin.
std::vector<float> RightHalfVertices(uint32_t firstVertex)
{
    // Two triangles, (0,-1) (1,-1) (0,1) and (0,1) (1,-1) (1,1), as x,y pairs. For firstVertex
    // 65536 the vector holds 65542 vertices, 131084 floats, and the corners start at float 131072.
    const float corners[] = {0, -1, 1, -1, 0, 1, 0, 1, 1, -1, 1, 1};
    std::vector<float> positions((firstVertex + 6) * 2, 0.0f);
    std::memcpy(&positions[firstVertex * 2], corners, sizeof(corners));
    return positions;
}

// Gives indices firstVertex to firstVertex + 5; as uint16_t a firstVertex of 65536 wraps to 0..5,
// so only the 32-bit case may start past 65535.
template <typename Index>
std::vector<Index> RightHalfIndices(uint32_t firstVertex)
{
    std::vector<Index> indices;
    for (uint32_t i = 0; i < 6; ++i)
        indices.push_back(static_cast<Index>(firstVertex + i));
    return indices;
}

}  // namespace

TEST(IndexTypeForWidth, OnlyTwoByteWidthGivesShortIndices)
{
    EXPECT_EQ(IndexTypeForWidth(2), GLenum(GL_UNSIGNED_SHORT));
    EXPECT_EQ(IndexTypeForWidth(4), GLenum(GL_UNSIGNED_INT));
    // Width 0 is expected to give int indices as well as width 4.
    EXPECT_EQ(IndexTypeForWidth(0), GLenum(GL_UNSIGNED_INT));
}

TEST(IndexBuffer, ShortAndIntIndicesDrawTheSameTriangles)
{
    RequireHeadlessGL();
    RenderContext context;
    auto effect = LinkTestEffect(context, kVertex, kWhite);

    // The 32-bit case starts at vertex 65536, which no 16-bit index can name, so a lit right half
    // shows that the full width reached GL.
    struct {
        GLenum type;
        uint32_t firstVertex;  // 32-bit indices reach past 65535
        int bytesPerIndex;
    } cases[] = {{GL_UNSIGNED_SHORT, 0, 2}, {GL_UNSIGNED_INT, 65536, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type == GL_UNSIGNED_SHORT ? "16-bit" : "32-bit");
        VertexLayout layout;
        layout.attributes[0] = {"pos", GL_FLOAT, false, 2};
        layout.stride = 8;
        layout.vertexCount = static_cast<int>(c.firstVertex + 6);
        const std::vector<float> positions = RightHalfVertices(c.firstVertex);
        VertexBuffer vertices(context, effect.get(), layout, positions.data());

        const std::vector<uint16_t> shorts = RightHalfIndices<uint16_t>(c.firstVertex);
        const std::vector<uint32_t> ints = RightHalfIndices<uint32_t>(c.firstVertex);
        const void* data = c.type == GL_UNSIGNED_SHORT ? static_cast<const void*>(shorts.data()) : ints.data();
        IndexBuffer indices(context, c.type, 6, data);
        // Size is in bytes: 6 × 2 = 12 for short indices and 6 × 4 = 24 for int.
        EXPECT_EQ(indices.Size(), 6 * c.bytesPerIndex);
        EXPECT_EQ(ElementBufferSize(indices.BufferName()), 6 * c.bytesPerIndex);

        ClearHeadlessScreen();
        effect->Apply();
        vertices.Bind();
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indices.BufferName());
        glDrawElements(GL_TRIANGLES, indices.IndexCount(), indices.IndexType(), nullptr);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        vertices.Unbind();
        effect->Restore();

        // Indices that missed the six vertices would hit the zero vertices at the origin and draw
        // degenerate triangles, leaving the right pixel black too.
        EXPECT_EQ(ReadPixelRGBA(kHeadlessWidth / 4, kHeadlessHeight / 2)[0], 0);
        EXPECT_EQ(ReadPixelRGBA(kHeadlessWidth * 3 / 4, kHeadlessHeight / 2)[0], 255);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(IndexBuffer, NullDataLeavesNoStorageUntilReplaceData)
{
    RequireHeadlessGL();
    RenderContext context;
    // Null data still makes a buffer name, but GL reports a size of 0 for it.
    IndexBuffer indices(context, GL_UNSIGNED_INT, 3, nullptr);
    ASSERT_NE(indices.BufferName(), 0u);
    EXPECT_EQ(ElementBufferSize(indices.BufferName()), 0);

    const uint32_t data[3] = {0, 1, 2};
    // Three 4-byte indices give 12 bytes; the later null replace leaves that storage as it is.
    indices.ReplaceData(data);
    EXPECT_EQ(ElementBufferSize(indices.BufferName()), 12);
    indices.ReplaceData(nullptr);
    EXPECT_EQ(ElementBufferSize(indices.BufferName()), 12);
}
