// Procedural meshes for the demo's generated scenes, as MRZ mesh records:
// flat-shaded or smooth triangles with per-vertex colours.
#pragma once

#include "Scene/MrzWriter.h"

#include <string>

namespace DemoGen {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The square (-1,-1)..(1,1) at z = 0 facing +Z, uv 0..1: drawn straight
// into clip space by the post-processing effects.
Aster::MeshRecord ScreenQuad(const std::string& name, const std::string& material);

// A ring around the Z axis: major radius R, tube radius r.
Aster::MeshRecord Torus(const std::string& name, const std::string& material, float R, float r, int segments,
                        int sides, Rgba color);

// A long eight-faced crystal along Y, flat-shaded.
Aster::MeshRecord Crystal(const std::string& name, const std::string& material, float radius, float height,
                          Rgba color);

// A flat strip of n blades in the XZ plane fanned round Y, for the glowing
// spokes inside the rings.
Aster::MeshRecord Spokes(const std::string& name, const std::string& material, float inner, float outer, int n,
                         float width, Rgba color);

}  // namespace DemoGen
