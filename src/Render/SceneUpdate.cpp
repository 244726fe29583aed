// SceneData::Update: animation, camera, projection and the per-frame
// uniforms of a scene, then the renderer's preparation of what changed.
#include "Render/Scene.h"

#include "Render/SceneRenderer.h"
#include "Scene/Animation.h"
#include "Scene/Projection.h"

namespace Aster {

namespace {

using SceneGraph::Node;
using SceneGraph::NodeType;

constexpr float kDefaultFov = 60.0f;

// A camera Transform's first Camera child gives the field of view, scaled
// to the vertical by the viewport; any other camera node keeps the default.
float FovOf(const Node& camera, int width, int height)
{
    if (camera.type != NodeType::Transform)
        return kDefaultFov;
    for (const SceneGraph::Ref<Node>& child : static_cast<const SceneGraph::Transform&>(camera).children) {
        if (child->type == NodeType::Camera) {
            const float ratio = static_cast<float>(height) / static_cast<float>(width);
            return static_cast<const SceneGraph::Camera&>(*child).fov * ratio;
        }
    }
    return kDefaultFov;
}

Vector4 Splat(double value)
{
    const float v = static_cast<float>(value);
    return {v, v, v, v};
}

}  // namespace

Node* SceneData::FindCamera(const std::string& cameraName) const
{
    if (cameraName == "Camera")
        return camera;
    Node* named = SceneGraph::FindByName(root, cameraName);
    return named ? named : camera;
}

void SceneData::DecodeTexturesAhead() const
{
    renderer->DecodeTexturesAhead(root);
}

void SceneData::Update(const std::map<std::string, Vector4>& parameters, const std::string& cameraName,
                       double sceneTime, double demoTime)
{
    Update(parameters, FindCamera(cameraName), sceneTime, demoTime);
}

void SceneData::Update(const std::map<std::string, Vector4>& parameters, Node* cameraNode, double sceneTime,
                       double demoTime)
{
    updated = true;
    if (animation)
        Animate(*animation, sceneTime, root);

    float fov = kDefaultFov;
    Matrix4 view;
    if (Node* cam = cameraNode) {
        // The camera looks along its local -Z with its local +Y up.
        Matrix4 world;
        SceneGraph::AccumulateWorld(cam, world);
        const Vector4 eye{world[12], world[13], world[14], 1.0f};
        const Vector4 target{eye.x - world[8], eye.y - world[9], eye.z - world[10], 1.0f};
        const Vector4 up{world[4], world[5], world[6], 0.0f};
        view = LookAt(eye, target, up);
        renderer->SetGlobalVector("eyepos", eye);
        fov = FovOf(*cam, width, height);
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    renderer->SetProjection(PerspectiveProjection(fov, aspect));
    renderer->SetView(view);

    renderer->SetGlobalVector("demotime", Splat(demoTime));
    renderer->SetGlobalVector("time", Splat(sceneTime));
    renderer->SetGlobalVector("vparam", {kNearPlane, kFarPlane, FovRadians(fov), 1.0f});
    for (const auto& [parameterName, value] : parameters)
        renderer->SetGlobalVector(parameterName, value);

    renderer->Prepare(root);
}

}  // namespace Aster
