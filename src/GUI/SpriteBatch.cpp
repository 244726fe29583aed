/*
 * Collects quads in CPU-side vertex and 16-bit index arrays, copies both to its own GL buffers in
 * Upload, and draws them as triangles with the sprite shader in Draw. The Add calls touch only the
 * arrays, so Upload must run after the last Add and before Draw, which draws indices.size()
 * indices from whatever the buffers last received.
 */
#include "GUI/SpriteBatch.h"

#include <cstddef>

SpriteBatch::SpriteBatch(SpriteShader& spriteShader) : shader(spriteShader)
{
    // Both features are required, and the buffers are generated only when both exist; the
    // destructor frees them under the same flag.
    usable = RequireGLEntryPoints(GLFeature::BufferObjects, "SpriteBatch") &&
             RequireGLEntryPoints(GLFeature::ShaderPrograms, "SpriteBatch");
    if (!usable)
        return;
    glGenBuffersARB(1, &vertexBuffer);
    glGenBuffersARB(1, &indexBuffer);
    // Attribute locations are read while the program is current; without a program they stay -1,
    // and Draw skips those attributes.
    shader.Begin();
    if (GLuint program = shader.Program()) {
        posLocation = glGetAttribLocation(program, "pos");
        colLocation = glGetAttribLocation(program, "col");
        uvLocation = glGetAttribLocation(program, "uv");
    }
    shader.End();
}

SpriteBatch::~SpriteBatch()
{
    if (usable) {
        glDeleteBuffersARB(1, &vertexBuffer);
        glDeleteBuffersARB(1, &indexBuffer);
    }
}

void SpriteBatch::Clear()
{
    vertices.clear();
    indices.clear();
}

// 16-bit indices reach 65536 vertices; a quad that would not fit is dropped.
bool SpriteBatch::HasRoom(size_t count) const
{
    return vertices.size() + count <= 65536;
}

void SpriteBatch::AddVertex(float x, float y, float z, float u, float v)
{
    vertices.push_back({x, y, z, currentColour, u, v});
}

void SpriteBatch::AddRect(float x0, float y0, float x1, float y1, float z)
{
    // All four corners take the same texture coordinate, so the quad samples a single texel,
    // tinted by the current colour.
    AddTexturedRect(x0, y0, x1, y1, z, currentU, currentV, currentU, currentV);
}

void SpriteBatch::AddTexturedRect(float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1,
                                  float t1)
{
    if (!HasRoom(4))
        return;
    // The index of the first new vertex; HasRoom keeps it at or below 65532, so the cast loses
    // nothing.
    const uint16_t n = static_cast<uint16_t>(vertices.size());
    AddVertex(x0, y0, z, s0, t0);
    AddVertex(x1, y0, z, s1, t0);
    AddVertex(x0, y1, z, s0, t1);
    AddVertex(x1, y1, z, s1, t1);
    // The vertices are top-left, top-right, bottom-left and bottom-right, so the triangles are
    // (0,1,2) and (2,1,3); a second quad, with n = 4, gets 4,5,6,6,5,7.
    indices.insert(indices.end(), {n, uint16_t(n + 1), uint16_t(n + 2), uint16_t(n + 2), uint16_t(n + 1),
                                   uint16_t(n + 3)});
    SetTexCoord(s1, t1);
}

void SpriteBatch::AddNineSlice(float x0, float y0, float x1, float y1, float z, float border, float s0, float t0,
                               float s1, float t1, float ds, float dt)
{
    if (!HasRoom(16))
        return;
    const uint16_t n = static_cast<uint16_t>(vertices.size());
    // Each axis is cut at the border from both ends; x0 = 10, x1 = 110 and border = 8 give columns
    // at 10, 18, 102 and 110.
    const float xs[4] = {x0, x0 + border, x1 - border, x1};
    const float us[4] = {s0, s0 + ds, s1 - ds, s1};
    const float ys[4] = {y0, y0 + border, y1 - border, y1};
    const float vs[4] = {t0, t0 + dt, t1 - dt, t1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            AddVertex(xs[column], ys[row], z, us[column], vs[row]);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Vertices are row-major, four per row, so cell (r, c) starts at n + 4r + c; the
            // centre cell uses n+5, n+6, n+9 and n+10.
            const uint16_t b = static_cast<uint16_t>(n + 4 * r + c);
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 4), uint16_t(b + 4), uint16_t(b + 1),
                                           uint16_t(b + 5)});
        }
    }
    SetTexCoord(s1, t1);
}

void SpriteBatch::Upload()
{
    if (vertices.empty() || !usable)
        return;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, vertices.size() * sizeof(SpriteVertex), vertices.data(), GL_STATIC_DRAW_ARB);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indices.size() * sizeof(uint16_t), indices.data(),
                    GL_STATIC_DRAW_ARB);
    // Both bindings are cleared so that no buffer stays bound for GL code that runs after the
    // upload.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

namespace {

struct Attribute {
    GLint location;
    GLint size;
    GLenum type;
    GLboolean normalized;
    size_t offset;
};

}  // namespace

void SpriteBatch::Draw()
{
    if (vertices.empty() || !usable)
        return;
    const Attribute attributes[3] = {
        {posLocation, 3, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, x)},
        {colLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(SpriteVertex, colour)},
        {uvLocation, 2, GL_FLOAT, GL_FALSE, offsetof(SpriteVertex, u)},
    };
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    shader.Begin();
    for (const Attribute& a : attributes) {
        if (a.location < 0)
            continue;  // the program did not link or optimised it away
        glEnableVertexAttribArray(a.location);
        // With a buffer bound, the last argument is a byte offset into it, and the stride is one
        // SpriteVertex; colour bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(a.location, a.size, a.type, a.normalized, sizeof(SpriteVertex),
                              reinterpret_cast<const void*>(a.offset));
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    for (const Attribute& a : attributes)
        if (a.location >= 0)
            glDisableVertexAttribArray(a.location);
    shader.End();
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}
