// One loaded scene: its node tree, default camera, animation and renderer.
// Constructing a scene does all the loading; a scene that fails to load
// still exists, without content, and updates and draws nothing.
#pragma once

#include "Core/Matrix4.h"
#include "Render/SceneSource.h"
#include "Scene/SceneGraph.h"

#include <map>
#include <memory>
#include <string>

class RenderContext;
class SceneRenderer;

namespace Aster {

class AnimationSet;

struct SceneData {
    // Loads the MRZ file at path (an archive name of source's archive) and
    // its animation; every failure is logged and leaves the scene without
    // that part. The materials' textures and effects come from source too.
    SceneData(RenderContext& renderContext, const SceneSource& source, const std::string& name,
              const std::string& path);
    // Renderer first (its GPU objects refer to the nodes), then the nodes,
    // then the animation.
    ~SceneData();

    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;

    // Brings the scene to sceneTime, looks through the node cameraName
    // ("Camera" is the default camera) and hands the per-frame uniforms and
    // parameters to the renderer, which then prepares what changed.
    void Update(const std::map<std::string, Vector4>& parameters, const std::string& cameraName, double sceneTime,
                double demoTime);
    // The same through a camera node found once with FindCamera, for frame
    // loops that must not search the tree every frame.
    void Update(const std::map<std::string, Vector4>& parameters, SceneGraph::Node* cameraNode, double sceneTime,
                double demoTime);
    // Starts decoding the textures of its materials ahead of the first
    // Update (SceneRenderer::DecodeTexturesAhead).
    void DecodeTexturesAhead() const;
    // The node a camera name means: "Camera" is the default camera; any other
    // name is looked up, and the default camera stands when nothing has it.
    SceneGraph::Node* FindCamera(const std::string& cameraName) const;

    std::string name;
    std::string path;
    SceneGraph::NodeTree nodes;          // owns the tree and the nodes read outside it
    SceneGraph::Node* root = nullptr;    // nodes.root; null when loading failed
    SceneGraph::Node* camera = nullptr;  // the node named "Camera", or null
    std::unique_ptr<AnimationSet> animation;
    RenderContext* renderContext = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    int width = 640;  // viewport the projection is computed for
    int height = 480;
    bool updated = false;  // an Update has reached it
};

class Scene {
public:
    Scene(RenderContext& renderContext, const SceneSource& source, const std::string& name, const std::string& path)
        : state(std::make_unique<SceneData>(renderContext, source, name, path)) {}
    virtual ~Scene() = default;

    SceneData& Data() { return *state; }
    const SceneData& Data() const { return *state; }

private:
    std::unique_ptr<SceneData> state;
};

// path with '/' turned into '\', up to and including the last '\'; "" when none.
std::string DirectoryOf(const std::string& path);

// The animation file of the MRZ file at path: its stem before the last "."
// with "_mrz.anim".
std::string AnimationPathOf(const std::string& path);

}  // namespace Aster
