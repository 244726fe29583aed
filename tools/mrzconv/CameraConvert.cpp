// Cameras: the player looks along a camera node's local -Z with +Y up and
// takes the field of view of the CAM record below it, times the viewport's
// height/width, as its vertical angle.
#include "AssimpMath.h"
#include "CameraConvert.h"
#include "ConvertContext.h"

#include <cmath>

namespace Mrzconv {
namespace {

constexpr float RadToDeg = 57.29577951308232f;

// The camera's own frame within its node, from assimp's position, look and
// up vectors: columns x, y, z (backwards) and the position.
Matrix4 CameraFrame(const ConvertContext& ctx, const aiCamera& camera)
{
    aiVector3D back = -camera.mLookAt;
    back.Normalize();
    aiVector3D x = camera.mUp ^ back;
    x.Normalize();
    aiVector3D y = back ^ x;
    // assimp's glTF importer copies the node's translation into the camera
    // position although the node's matrix already holds it.
    aiVector3D p = ctx.gltf ? aiVector3D(0, 0, 0) : camera.mPosition;
    Matrix4 m;
    const aiVector3D* columns[4] = {&x, &y, &back, &p};
    for (int c = 0; c < 4; ++c) {
        m[4 * c] = columns[c]->x;
        m[4 * c + 1] = columns[c]->y;
        m[4 * c + 2] = columns[c]->z;
    }
    return m;
}

bool IsIdentity(const Matrix4& m)
{
    Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - identity[i]) > 1e-6f)
            return false;
    return true;
}

// Vertical angle in radians. assimp's glTF importer stores the vertical
// angle times the aspect ratio; other importers store the full horizontal
// angle.
float VerticalFov(const ConvertContext& ctx, const aiCamera& camera)
{
    float aspect = camera.mAspect > 0 ? camera.mAspect : PlayerAspect;
    if (ctx.gltf)
        return camera.mHorizontalFOV / aspect;
    return 2.0f * std::atan(std::tan(camera.mHorizontalFOV * 0.5f) / aspect);
}

}  // namespace

float PlayerFov(float verticalRadians)
{
    return verticalRadians * RadToDeg * PlayerAspect;
}

void ConvertCamera(ConvertContext& ctx, const aiNode& node, const aiCamera& camera, OutNode& holder)
{
    OutNode cam;
    cam.kind = OutKind::Camera;
    cam.fov = PlayerFov(VerticalFov(ctx, camera));
    Matrix4 frame = CameraFrame(ctx, camera);
    if (IsIdentity(frame)) {
        // Same name as the holder, so the holder's track drives the fov.
        cam.name = holder.name;
        holder.children.insert(holder.children.begin(), std::move(cam));
        return;
    }
    OutNode view;
    view.kind = OutKind::Transform;
    if (&node == ctx.defaultCamera) {
        // The node was named "Camera", but the view is what the player needs
        // to find under that name.
        holder.name = ctx.names.Claim(node.mName.C_Str());
        ctx.nodeNames[&node] = holder.name;
        view.name = "Camera";
    } else {
        view.name = ctx.names.Claim(holder.name + "-view");
    }
    view.local = frame;
    cam.name = view.name;
    view.children.push_back(std::move(cam));
    holder.children.insert(holder.children.begin(), std::move(view));
}

}  // namespace Mrzconv
