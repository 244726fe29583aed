// The order in which a scene is drawn: from a node with a world matrix,
// every visible Geometry reached, with the world matrix it is drawn with.
// The scene renderer records its draws from this walk.
//
// An Instance walks its target's children under the instance's own world
// matrix (the target's local matrix and visible flag are not applied). An
// instance met again inside its own expansion (a target that contains the
// instance, directly or through other instances) is cut off there, so the
// walk always ends.
#pragma once

#include "Scene/SceneGraph.h"

namespace Aster::SceneGraph {

namespace DrawWalkDetail {

// The instances being expanded on the current path, innermost first.
struct ActiveInstance {
    const Instance* instance;
    const ActiveInstance* outer;

    bool Contains(const Instance* i) const
    {
        for (const ActiveInstance* a = this; a; a = a->outer) {
            if (a->instance == i)
                return true;
        }
        return false;
    }
};

template <class Visit>
void Walk(Node* node, const Matrix4& world, const Visit& visit, const ActiveInstance* active)
{
    if (!node || !node->visible)
        return;
    switch (node->type) {
    case NodeType::Group:
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            Walk(child.get(), world, visit, active);
        break;
    case NodeType::Transform:
    case NodeType::Joint: {
        const Matrix4 childWorld = world * static_cast<Transform*>(node)->local;
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            Walk(child.get(), childWorld, visit, active);
        break;
    }
    case NodeType::Geometry:
        visit(*static_cast<Geometry*>(node), world);
        break;
    case NodeType::Instance: {
        auto* instance = static_cast<Instance*>(node);
        if (!instance->target || (active && active->Contains(instance)))
            break;
        const ActiveInstance inner{instance, active};
        for (const Ref<Node>& child : instance->target->children)
            Walk(child.get(), world, visit, &inner);
        break;
    }
    default:  // Material, GeometryCache, Camera: nothing to draw
        break;
    }
}

}  // namespace DrawWalkDetail

// Calls visit(Geometry&, const Matrix4& world) for each mesh drawn below node.
template <class Visit>
void WalkDrawn(Node* node, const Matrix4& world, const Visit& visit)
{
    DrawWalkDetail::Walk(node, world, visit, nullptr);
}

}  // namespace Aster::SceneGraph
