// Cameras: the player looks along a camera node's local -Z with +Y up and
// takes the field of view of the CAM record below it, times the viewport's
// height/width, as its vertical angle.
//
// assimp's aiCamera is meant to hold the horizontal angle and the aspect
// (0 when unknown), but each importer fills it its own way:
//
//   file                          mHorizontalFOV         mAspect    vertical angle taken
//   glTF with aspectRatio         yfov * aspectRatio     aspect     mHorizontalFOV / aspect
//   glTF without aspectRatio      yfov                   0          mHorizontalFOV
//   Collada xfov or yfov, with    horizontal angle       aspect     2 atan(tan(h / 2) / aspect)
//     aspect_ratio
//   Collada xfov alone            xfov                   0          as above at 16:9
//   Collada yfov alone            lost (0.785 degrees)   0          45 degrees, with a warning
//   FBX                           FieldOfView            AspectWidth / AspectHeight, as Collada
//   other formats                 horizontal angle       as read    as Collada
//
// Collada's xfov with yfov and no aspect_ratio comes out as aspect
// tan(xfov) / tan(yfov), which this reads as a slightly wider view.
#include "AssimpMath.h"
#include "CameraConvert.h"
#include "ConvertContext.h"
#include "Report.h"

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
    aiVector3D p = ctx.format == SourceFormat::Gltf ? aiVector3D(0, 0, 0) : camera.mPosition;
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

// What assimp's Collada importer leaves for a camera with a yfov and
// neither xfov nor aspect_ratio: its default of a quarter turn, converted
// from degrees to radians once more.
constexpr float LostColladaFov = 0.25f * 3.14159265f * 3.14159265f / 180.0f;

// Vertical angle in radians (see the table above).
float VerticalFov(const ConvertContext& ctx, const aiCamera& camera)
{
    if (ctx.format == SourceFormat::Gltf)
        return camera.mAspect > 0 ? camera.mHorizontalFOV / camera.mAspect : camera.mHorizontalFOV;
    if (ctx.format == SourceFormat::Collada && camera.mAspect == 0 &&
        std::fabs(camera.mHorizontalFOV - LostColladaFov) < 1e-6f) {
        ReportWarning(std::string("camera ") + camera.mName.C_Str() +
                      ": the importer loses a yfov given without aspect_ratio; 45 degrees vertical taken");
        return 0.7853982f;
    }
    float aspect = camera.mAspect > 0 ? camera.mAspect : PlayerAspect;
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
