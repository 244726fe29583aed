/*
 * Operates on a converted scene once it is built. ForEachPoint replays the player's first frame to
 * visit every drawn point in root space. ComputeBounds runs it twice: once for the box, and once
 * for the radius about the box's centre. ScaleScene multiplies every translation and position by
 * one factor. AddOrbitCamera appends a keyed camera that circles the bounds' centre.
 */
#include "SceneTransform.h"

#include "CameraConvert.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace Mrzconv {
namespace {

using Aster::SceneGraph::MeshVertex;

Vector4 Point(const MeshVertex& v)
{
    return {v.position[0], v.position[1], v.position[2], 1};
}

void ScaleTranslation(Matrix4& m, float s)
{
    // Entries 12 to 14 hold the translation, which is where LookFrom writes the eye. The 3x3 part
    // is untouched, which is what S M S^-1 reduces to for a uniform S.
    m[12] *= s, m[13] *= s, m[14] *= s;
}

void ScalePositions(std::vector<MeshVertex>& vertices, float s)
{
    for (MeshVertex& v : vertices)
        v.position[0] *= s, v.position[1] *= s, v.position[2] *= s;
}

// Every point the player draws at the first frame, in root space: each
// animated node at its first key, meshes through their world matrices,
// skins through their joints' world matrices and inverse binds. A skin's
// target mesh is drawn only as the skin poses it, never as stored.
void ForEachPoint(const ConvertedScene& scene, const std::function<void(const Vector4&)>& use)
{
    std::map<std::string, const Matrix4*> firstKeys;
    // Only each track's first key matters here, because the bounds describe the first frame.
    for (const OutTrack& track : scene.tracks)
        if (!track.keys.empty())
            firstKeys[track.name] = &track.keys[0].matrix;
    std::set<std::string> skinTargets;
    // Skins are searched for only among the root's direct children, which is where they are
    // appended.
    for (const OutNode& node : scene.root.children)
        if (node.kind == OutKind::MeshCache)
            skinTargets.insert(node.cache.target);

    std::map<std::string, Matrix4> jointWorld;
    std::function<void(const OutNode&, const Matrix4&)> visit = [&](const OutNode& node, const Matrix4& parent) {
        Matrix4 world = parent;
        if (node.kind == OutKind::Transform || node.kind == OutKind::Joint) {
            auto key = firstKeys.find(node.name);
            // A node with a track is placed by its first key instead of its rest matrix.
            world = parent * (key != firstKeys.end() ? *key->second : node.local);
        }
        // A joint's world matrix is recorded before its children are visited, so skins visited
        // later in the walk find their joints' matrices.
        if (node.kind == OutKind::Joint)
            jointWorld.emplace(node.name, world);
        if (node.kind == OutKind::Mesh && !skinTargets.count(node.name))
            for (const MeshVertex& v : node.mesh.vertices)
                use(world * Point(v));
        if (node.kind == OutKind::MeshCache) {
            // Skins hang below the root, after the tree: their joints are posed.
            std::vector<Matrix4> palette;
            for (const Aster::JointBinding& joint : node.cache.joints)
                palette.push_back(jointWorld[joint.name] * joint.inverseBind);
            for (size_t i = 0; i < node.cache.vertices.size(); ++i) {
                const auto& skin = node.cache.skin[i];
                Vector4 sum;
                // The loop stops at the first weight below NegligibleWeight, and any weights after
                // it are ignored. For example, with weights 0.7, 0.3, 0 and 0, exactly two palette
                // matrices are blended.
                for (int k = 0; k < Aster::SceneGraph::MaxInfluences; ++k) {
                    if (skin.weights[k] < Aster::SceneGraph::NegligibleWeight)
                        break;
                    Vector4 p = palette[skin.indices[k]] * Point(node.cache.vertices[i]);
                    sum.x += skin.weights[k] * p.x, sum.y += skin.weights[k] * p.y, sum.z += skin.weights[k] * p.z;
                }
                use(sum);
            }
        }
        for (const OutNode& child : node.children)
            visit(child, world);
    };
    visit(scene.root, Matrix4{});
}

void ScaleNode(OutNode& node, float s)
{
    ScaleTranslation(node.local, s);
    ScalePositions(node.mesh.vertices, s);
    ScalePositions(node.cache.vertices, s);
    // Inverse bind translations scale along with joint translations. Each palette product
    // therefore scales a skinned point by s as well.
    for (Aster::JointBinding& joint : node.cache.joints)
        ScaleTranslation(joint.inverseBind, s);
    for (OutNode& child : node.children)
        ScaleNode(child, s);
}

// A camera-to-parent matrix at eye looking at target, +Y up.
Matrix4 LookFrom(const float eye[3], const float target[3])
{
    // z points from the target to the eye, so the camera looks down its own -Z.
    float z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    float zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (float& c : z)
        c /= zl;
    float x[3] = {z[2], 0, -z[0]};  // (0, 1, 0) x z
    float xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    x[0] /= xl, x[2] /= xl;
    // y = z × x completes the basis, with x from up × z.
    float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    Matrix4 m;
    // Columns 0, 1 and 2 hold the x, y and z axes, and entries 12 to 14 hold the eye position.
    for (int i = 0; i < 3; ++i)
        m[i] = x[i], m[4 + i] = y[i], m[8 + i] = z[i], m[12 + i] = eye[i];
    return m;
}

}  // namespace

Bounds ComputeBounds(const ConvertedScene& scene)
{
    Bounds b;
    const float big = std::numeric_limits<float>::max();
    // The box starts inverted so that the first point sets both ends.
    float lo[3] = {big, big, big}, hi[3] = {-big, -big, -big};
    bool any = false;
    ForEachPoint(scene, [&](const Vector4& p) {
        const float c[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
            lo[i] = std::min(lo[i], c[i]), hi[i] = std::max(hi[i], c[i]);
        any = true;
    });
    // A scene with no drawn points returns a default-constructed Bounds.
    if (!any)
        return b;
    for (int i = 0; i < 3; ++i)
        b.min[i] = lo[i], b.max[i] = hi[i], b.centre[i] = 0.5f * (lo[i] + hi[i]);
    // This second pass needs the centre that the first pass found.
    ForEachPoint(scene, [&](const Vector4& p) {
        float d = std::hypot(p.x - b.centre[0], p.y - b.centre[1], p.z - b.centre[2]);
        b.radius = std::max(b.radius, d);
    });
    return b;
}

void ScaleScene(ConvertedScene& scene, float s)
{
    ScaleNode(scene.root, s);
    for (OutTrack& track : scene.tracks)
        for (Aster::AnimationKey& key : track.keys)
            ScaleTranslation(key.matrix, s);
}

void AddOrbitCamera(ConvertedScene& scene, const OrbitCamera& orbit)
{
    // A vertical angle of 45 degrees.
    const float fov = PlayerFov(0.7853982f);
    const Bounds& b = scene.bounds;
    // An empty scene falls back to a radius of 1, so the camera still gets a place.
    float r = b.radius > 0 ? b.radius : 1.0f;
    // For example, 4 seconds at 30 fps gives 121 keys. The last key lands at an angle of 2π, back
    // on the first, which closes the loop. The max(1, …) keeps a single key from dividing by zero.
    int keys = int(std::lround(orbit.seconds * scene.fps)) + 1;
    OutTrack track{"Camera", {}};
    for (int k = 0; k < keys; ++k) {
        double angle = 2.0 * M_PI * k / std::max(1, keys - 1);
        // The eye moves on a circle of radius distance × r, placed height × r above the centre. An
        // angle of 0 puts it on the centre's +Z side.
        float eye[3] = {b.centre[0] + orbit.distance * r * float(std::sin(angle)), b.centre[1] + orbit.height * r,
                        b.centre[2] + orbit.distance * r * float(std::cos(angle))};
        track.keys.push_back({LookFrom(eye, b.centre), fov});
    }
    OutNode holder;
    holder.kind = OutKind::Transform;
    holder.name = "Camera";
    // The holder's rest matrix is the first key, so the camera sits at its start position even
    // when the track is not played.
    holder.local = track.keys[0].matrix;
    OutNode cam;
    cam.kind = OutKind::Camera;
    cam.name = "Camera";
    cam.fov = fov;
    holder.children.push_back(std::move(cam));
    scene.root.children.push_back(std::move(holder));
    scene.tracks.push_back(std::move(track));
}

}  // namespace Mrzconv
