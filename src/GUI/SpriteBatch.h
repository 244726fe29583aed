// A growable list of quads in screen pixels with its own pair of GL buffers.
// Widgets set the current colour and texture coordinate, append quads, and
// the batch uploads and draws them with the sprite shader; the texture that
// is bound when Draw runs is the one sampled. A batch never binds textures.
#pragma once

#include "GUI/SpriteShader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The GL buffer layout: "pos" 3 floats, "col" 4 normalised bytes R, G, B, A
// (one 32-bit value, R in the lowest byte), "uv" 2 floats.
struct SpriteVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 24, "the vertex layout is shared with GL");

class SpriteBatch {
public:
    explicit SpriteBatch(SpriteShader& shader);
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void SetColour(uint32_t colour) { currentColour = colour; }
    void SetTexCoord(float u, float v)
    {
        currentU = u;
        currentV = v;
    }
    uint32_t Colour() const { return currentColour; }

    void Clear();  // keeps the capacity
    // One quad in the current colour and texture coordinate.
    void AddRect(float x0, float y0, float x1, float y1, float z);
    // One quad with the given texture corners; leaves the current texture
    // coordinate at (s1, t1).
    void AddTexturedRect(float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1, float t1);
    // A 3x3 grid: corners keep the border size (border pixels, ds and dt in
    // texture units), edges and centre stretch.
    void AddNineSlice(float x0, float y0, float x1, float y1, float z, float border, float s0, float t0, float s1,
                      float t1, float ds, float dt);

    // Both copy nothing and call no GL function for an empty batch.
    void Upload();
    void Draw();

    const std::vector<SpriteVertex>& Vertices() const { return vertices; }
    const std::vector<uint16_t>& Indices() const { return indices; }

private:
    bool HasRoom(size_t count) const;
    void AddVertex(float x, float y, float z, float u, float v);

    SpriteShader& shader;
    uint32_t currentColour = 0xFFFFFFFF;
    float currentU = 0.0f;
    float currentV = 0.0f;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint posLocation = -1;
    GLint colLocation = -1;
    GLint uvLocation = -1;
    bool usable = false;  // buffer objects and programs are available
};
