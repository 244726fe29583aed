// Helpers shared by the scene tests: matrices, vertices, loading bytes with
// the log captured, and a one-line picture of a tree.
#pragma once

#include "CaptureStdout.h"
#include "Core/Matrix4.h"
#include "Scene/MrzLoader.h"
#include "Scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace SceneTest {

// Indices 0, 5 and 10 are the diagonal in the column-major layout whose translation sits in 12 to
// 14.
inline Matrix4 Scaling(float x, float y, float z)
{
    Matrix4 m;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Rotation by degrees about the z axis.
inline Matrix4 RotationZ(float degrees)
{
    // Degrees to radians.
    const float a = degrees * 3.14159265f / 180.0f;
    Matrix4 m;
    // The columns are (cos, sin) and (-sin, cos), so a positive angle turns counter-clockwise: 90
    // degrees takes +x to +y.
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    return m;
}

inline Aster::SceneGraph::MeshVertex Vertex(float x, float y, float z)
{
    // Position, then colour bytes, a +z normal and a uv, in aggregate order; the skinning tests
    // check the colour and uv[1] of 0.75.
    return {{x, y, z}, {10, 20, 30, 40}, {0, 0, 1}, {0.25f, 0.75f}};
}

inline void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    // Compares all 16 elements and reports the failing index; a tolerance of 0 means exact
    // equality.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

struct Loaded {
    Aster::SceneGraph::NodeTree tree;
    std::string log;
};

inline Loaded LoadMrz(const std::vector<uint8_t>& bytes)
{
    // Capture starts before Load and ends after it, so every line the loader prints lands in log.
    CaptureStdout capture;
    Loaded loaded;
    loaded.tree = Aster::MrzLoader().Load(bytes);
    loaded.log = capture.Finish();
    return loaded;
}

// "name(child,child)" depth-first; instances show as "->target".
inline std::string Describe(const Aster::SceneGraph::Node* node)
{
    using namespace Aster::SceneGraph;
    // An instance prints its target's name, not its own.
    std::string text = node->type == NodeType::Instance ? "->" + static_cast<const Instance*>(node)->targetName
                                                        : node->name;
    if (!node->IsContainer())
        return text;
    const auto& children = static_cast<const Group*>(node)->children;
    // An empty container prints as a bare name, with no "()".
    if (children.empty())
        return text;
    text += "(";
    for (size_t i = 0; i < children.size(); ++i)
        text += (i ? "," : "") + Describe(children[i].get());
    return text + ")";
}

}  // namespace SceneTest
