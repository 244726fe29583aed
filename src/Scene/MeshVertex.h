// The per-vertex records of MRZ meshes, laid out byte for byte as in the
// file so that vertex and skin blocks are copied without conversion.
#pragma once

#include <cstdint>

namespace Aster::SceneGraph {

// Attributes pos, col, nor and uv at offsets 0, 12, 16 and 28; stride 36.
struct MeshVertex {
    float position[3];
    uint8_t color[4];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(MeshVertex) == 36);

// A skinned vertex's position and normal: what a skin rewrites every frame,
// kept apart from the colour and texture coordinate that never change.
struct SkinnedVertex {
    float position[3];
    float normal[3];
};
static_assert(sizeof(SkinnedVertex) == 24);

// Up to eight influences; the list ends at the first weight below 0.001.
struct SkinWeights {
    uint8_t indices[8];
    float weights[8];
};
static_assert(sizeof(SkinWeights) == 40);

constexpr float NegligibleWeight = 0.001f;
constexpr int MaxInfluences = 8;

}  // namespace Aster::SceneGraph
