// How far from a camera a scene lies: the nearest and farthest depth (the
// distance in front of the camera, along its view axis) of the vertices
// drawn from a node, as they stand now (skinned meshes as their skins pose
// them). The player checks it against the depth range it draws.
#pragma once

#include "Core/Matrix4.h"
#include "Scene/SceneGraph.h"

#include <functional>

namespace Aster::SceneGraph {

struct DepthSpan {
    float nearest = 0;
    float farthest = 0;
    bool any = false;  // false: no vertex was counted, and the span means nothing
};

// The depth span, under the view matrix view, of the vertices of every mesh
// drawn below node for which counted is true.
DepthSpan DepthSpanOf(Node* node, const Matrix4& view, const std::function<bool(const Geometry&)>& counted);

}  // namespace Aster::SceneGraph
