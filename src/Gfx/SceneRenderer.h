// The bridge from a scene graph to the GPU: mesh buffers, material textures
// and effects, the scene's global uniforms, and the recording of its draws
// into a DrawList.
#pragma once

#include "Scene/Matrix4.h"

#include <string>

class DrawList;
class Effect;
class RenderContext;

namespace Aster::SceneGraph {
class Node;
}

class SceneRenderer {
public:
    explicit SceneRenderer(RenderContext& renderContext);
    ~SceneRenderer();  // releases every GPU object it made

    void SetBasePath(const std::string& path);
    void SetProjection(const Matrix4& proj);
    void SetView(const Matrix4& view);
    void SetGlobalVector(const std::string& name, const Vector4& value);

    void Prepare(Aster::SceneGraph::Node* node);
    void Draw(Aster::SceneGraph::Node* node, const Matrix4& world, Effect* overrideEffect);

    DrawList& GetDrawList();
};
