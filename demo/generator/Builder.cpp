/*
 * Builds the matrices and scene-tree nodes the demo scenes are made from. The rotations and
 * scaling set only their own entries and leave the rest as Matrix4 constructs them. LookFrom
 * writes its axes into entries 0–2, 4–6 and 8–10 and the eye into 12–14. The node makers fill one
 * OutNode kind each, and CameraRig combines Transform with RigFov so that a rig and its camera
 * share one name.
 */
#include "Builder.h"

#include "CameraConvert.h"

#include <cmath>

namespace DemoGen {

Matrix4 RotationX(float a)
{
    Matrix4 m;
    m[5] = std::cos(a), m[6] = std::sin(a), m[9] = -std::sin(a), m[10] = std::cos(a);
    return m;
}

Matrix4 RotationY(float a)
{
    Matrix4 m;
    m[0] = std::cos(a), m[2] = -std::sin(a), m[8] = std::sin(a), m[10] = std::cos(a);
    return m;
}

Matrix4 RotationZ(float a)
{
    Matrix4 m;
    m[0] = std::cos(a), m[1] = std::sin(a), m[4] = -std::sin(a), m[5] = std::cos(a);
    return m;
}

Matrix4 Scaling(float s)
{
    Matrix4 m;
    m[0] = m[5] = m[10] = s;
    return m;
}

// z points from target to eye, so eye must differ from target and must not sit straight above or
// below it, or a length below is zero. E.g. eye (0,0,5) and target at the origin give z = (0,0,1),
// x = (1,0,0), y = (0,1,0) and a translation of (0,0,5).
Matrix4 LookFrom(const Vector4& eye, const Vector4& target)
{
    float z[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
    float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& c : z)
        c /= zl;
    float x[3] = {z[2], 0, -z[0]};  // up x z with up = +Y
    float xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl, x[2] /= xl;
    float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    Matrix4 m;
    for (int i = 0; i < 3; ++i)
        m[i] = x[i], m[4 + i] = y[i], m[8 + i] = z[i];
    m[12] = eye.x, m[13] = eye.y, m[14] = eye.z;
    return m;
}

OutNode Group(const std::string& name)
{
    OutNode n;
    n.kind = OutKind::Group;
    n.name = name;
    return n;
}

OutNode Transform(const std::string& name, const Matrix4& local)
{
    OutNode n;
    n.kind = OutKind::Transform;
    n.name = name;
    n.local = local;
    return n;
}

OutNode Material(const std::string& name, Vector4 color, const std::string& texture)
{
    OutNode n;
    n.kind = OutKind::Material;
    n.name = name;
    n.material.color = color;
    n.material.texture = texture;
    return n;
}

OutNode Mesh(Aster::MeshRecord mesh)
{
    OutNode n;
    n.kind = OutKind::Mesh;
    // The name is read here, before the move below leaves mesh emptied.
    n.name = mesh.name;
    n.mesh = std::move(mesh);
    return n;
}

float RigFov(float verticalDegrees)
{
    // Degrees become radians before PlayerFov, e.g. 60 becomes about 1.047.
    return Mrzconv::PlayerFov(verticalDegrees * float(M_PI) / 180.0f);
}

OutNode CameraRig(const std::string& name, float verticalDegrees, const Matrix4& place)
{
    OutNode rig = Transform(name, place);
    OutNode cam;
    cam.kind = OutKind::Camera;
    cam.name = name;
    cam.fov = RigFov(verticalDegrees);
    rig.children.push_back(std::move(cam));
    return rig;
}

}  // namespace DemoGen
