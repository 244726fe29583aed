// One loaded scene: its node tree, default camera, animation and renderer.
// Constructing a scene does all the loading; a scene that fails to load
// still exists, without content, and updates and draws nothing.
#pragma once

#include "Scene/Matrix4.h"

#include <map>
#include <memory>
#include <string>

class RenderContext;
class SceneRenderer;

namespace Aster {

namespace SceneGraph {
class Node;
}
class AnimationSet;

struct SceneData {
    SceneData(RenderContext& renderContext, const std::string& name, const std::string& path);
    ~SceneData();

    // Brings the scene to sceneTime, looks through the node cameraName
    // ("Camera" is the default camera) and hands the per-frame uniforms and
    // parameters to the renderer, which then prepares what changed.
    void Update(const std::map<std::string, Vector4>& parameters, const std::string& cameraName, double sceneTime,
                double demoTime);

    std::string name;
    std::string path;
    SceneGraph::Node* root = nullptr;    // owned (counted reference); null when loading failed
    SceneGraph::Node* camera = nullptr;  // the node named "Camera", or null
    std::unique_ptr<AnimationSet> animation;
    RenderContext* renderContext = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    int width = 640;  // viewport the projection is computed for
    int height = 480;
};

class Scene {
public:
    Scene(RenderContext& renderContext, const std::string& name, const std::string& path)
        : state(std::make_unique<SceneData>(renderContext, name, path)) {}
    virtual ~Scene() = default;

    SceneData& Data() { return *state; }

private:
    std::unique_ptr<SceneData> state;
};

// path with '/' turned into '\', up to and including the last '\'; "" when none.
std::string DirectoryOf(const std::string& path);

}  // namespace Aster
