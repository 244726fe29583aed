// Fixture scenes for demo tests, written with the MRZ writer: a quad that
// covers the whole clip space and a triangle over its lower-left half, both
// at z = 0 and counter-clockwise, each with an empty animation file.
// Effects that draw them take "pos" as clip-space coordinates.
#pragma once

#include "Resource/ArchiveWriter.h"
#include "Scene/AnimWriter.h"
#include "Scene/MrzWriter.h"

#include <string>
#include <vector>

namespace DemoScenes {

inline Aster::SceneGraph::MeshVertex Corner(float x, float y)
{
    return {{x, y, 0}, {255, 255, 255, 255}, {0, 0, 1}, {x * 0.5f + 0.5f, y * 0.5f + 0.5f}};
}

inline std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline std::string MeshScene(std::vector<Aster::SceneGraph::MeshVertex> vertices, std::vector<uint32_t> indices)
{
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMesh(1, {.name = "mesh", .vertices = std::move(vertices), .indices = std::move(indices)});
    return Bytes(writer.Bytes());
}

// The archive entries of the scene files "quad.MRZ" and "tri.MRZ".
inline ArchiveEntries Files()
{
    std::string noAnimation = Bytes(Aster::AnimWriter(0, 30).Bytes());
    return {
        {"quad.MRZ", MeshScene({Corner(-1, -1), Corner(1, -1), Corner(1, 1), Corner(-1, 1)}, {0, 1, 2, 0, 2, 3})},
        {"quad_mrz.anim", noAnimation},
        {"tri.MRZ", MeshScene({Corner(-1, -1), Corner(1, -1), Corner(-1, 1)}, {0, 1, 2})},
        {"tri_mrz.anim", noAnimation},
    };
}

// An effect for drawing the fixture scenes: the vertex stage passes "pos"
// through and hands the texture coordinate on as "st"; fragmentBody is the
// fragment stage's main body.
inline std::string Effect(const std::string& declarations, const std::string& fragmentBody)
{
    return "VertexShader = [[attribute vec3 pos; attribute vec2 uv; varying vec2 st;\n"
           "  void main() { st = uv; gl_Position = vec4(pos, 1.0); }]]\n"
           "FragmentShader = [[varying vec2 st; " +
           declarations + "\n  void main() { " + fragmentBody + " }]]\n";
}

// An effect painting its uniform "paint", followed by tail (a swizzle, or
// text that breaks the shader).
inline std::string FlatEffect(const std::string& tail = "")
{
    return Effect("uniform vec4 paint;", "gl_FragColor = paint" + tail + ";");
}

}  // namespace DemoScenes
