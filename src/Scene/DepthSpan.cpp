/*
 * Finds the depth span by walking the drawn meshes, carrying each vertex into camera space and
 * keeping the least and greatest depth seen.
 */
#include "Scene/DepthSpan.h"

#include "Scene/DrawWalk.h"

#include <algorithm>

namespace Aster::SceneGraph {

DepthSpan DepthSpanOf(Node* node, const Matrix4& view, const std::function<bool(const Geometry&)>& counted)
{
    DepthSpan span;
    WalkDrawn(node, Matrix4{}, [&](const Geometry& mesh, const Matrix4& world) {
        if (!counted(mesh))
            return;
        const Matrix4 toCamera = view * world;
        for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
            const float* p = mesh.DrawnPosition(v);
            // The camera looks along its -Z: depth is -z in its space.
            const float depth = -(toCamera * Vector4{p[0], p[1], p[2], 1.0f}).z;
            // The first counted vertex sets both ends; otherwise the zero defaults would join the
            // span, so depths 3 and 5 would give 0 to 5.
            span.nearest = span.any ? std::min(span.nearest, depth) : depth;
            span.farthest = span.any ? std::max(span.farthest, depth) : depth;
            span.any = true;
        }
    });
    return span;
}

}  // namespace Aster::SceneGraph
