#include "Scene/Skinning.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Scene/SkinLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Aster {

using namespace SceneGraph;

namespace {

// Calls apply(joint, weight) for each influence of s the loop applies, in
// list order, and returns how many it leaves out. The list ends at the
// first weight below NegligibleWeight; a NaN does not end it.
template <class Apply>
int ForEachInfluence(const GeometryCache& cache, const SkinWeights& s, Apply apply)
{
    int leftOut = 0;
    for (int i = 0; i < MaxInfluences && !(s.weights[i] < NegligibleWeight); ++i) {
        const int joint = s.indices[i];
        if (joint < cache.JointCount() && cache.joints[joint] && std::isfinite(s.weights[i]))
            apply(joint, s.weights[i]);
        else
            ++leftOut;
    }
    return leftOut;
}

SkinnedVertex PositionAndNormal(const MeshVertex& vertex)
{
    SkinnedVertex part;
    std::memcpy(part.position, vertex.position, sizeof part.position);
    std::memcpy(part.normal, vertex.normal, sizeof part.normal);
    return part;
}

// Lays out the influences of the first vertexCount vertices, each padded to
// the largest count with weight 0 on its first joint (joint 0 for a vertex
// with none, whose palette entry SkinMesh always fills), and their bind
// pose. Returns how many influences were left out.
uint32_t BuildStream(GeometryCache& cache, uint32_t vertexCount)
{
    int count = 1;  // a skin without influences still writes its vertices, as 0
    bool rigid = true;  // one influence of weight 1 per vertex
    uint32_t leftOut = 0;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        int used = 0;
        leftOut += ForEachInfluence(cache, cache.skin[v], [&](int, float weight) {
            rigid = rigid && weight == 1.0f;
            ++used;
        });
        rigid = rigid && used == 1;
        count = std::max(count, used);
    }

    SkinStream& stream = cache.stream;
    const size_t size = size_t{vertexCount} * count;
    stream.count = count;
    stream.vertexCount = vertexCount;
    stream.bindPose = std::make_unique<SkinnedVertex[]>(vertexCount + 1);
    stream.joints = std::make_unique<uint8_t[]>(size);
    stream.weights = rigid ? nullptr : std::make_unique<float[]>(size);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        stream.bindPose[v] = PositionAndNormal(cache.vertices[v]);
        uint8_t* joints = &stream.joints[size_t{v} * count];
        float* weights = rigid ? nullptr : &stream.weights[size_t{v} * count];
        int used = 0;
        ForEachInfluence(cache, cache.skin[v], [&](int joint, float weight) {
            joints[used] = static_cast<uint8_t>(joint);
            if (weights)
                weights[used] = weight;
            ++used;
        });
        std::fill(joints + used, joints + count, joints[0]);
    }
    return leftOut;
}

// Before its first pass a skin gives its target skinned records, starting
// from the target's own positions and normals (kept by any vertex beyond
// the stream), and the cache's colours and texture coordinates, which a
// pass writing whole vertices would copy unchanged every time.
void StartSkinning(const GeometryCache& cache, Geometry& target)
{
    target.skinned = std::make_unique<SkinnedVertex[]>(target.vertexCount + 1);
    for (uint32_t v = 0; v < target.vertexCount; ++v) {
        MeshVertex& vertex = target.vertices[v];
        target.skinned[v] = PositionAndNormal(vertex);
        if (v < cache.stream.vertexCount) {
            std::memcpy(vertex.color, cache.vertices[v].color, sizeof vertex.color);
            std::memcpy(vertex.uv, cache.vertices[v].uv, sizeof vertex.uv);
        }
    }
}

// The product of the local matrices of the transforms and joints above the
// cache, root first; other ancestors are passed over.
Matrix4 MeshSpace(const GeometryCache& cache)
{
    Matrix4 m;
    for (const Group* a = cache.parent; a; a = a->parent) {
        if (a->IsTransform())
            m = static_cast<const Transform*>(a)->local * m;
    }
    return m;
}

// The joint's local matrix under its chain of transform and joint
// ancestors; the chain ends at the first ancestor of another kind.
Matrix4 JointChain(const Joint& joint)
{
    Matrix4 p = joint.local;
    for (const Group* a = joint.parent; a && a->IsTransform(); a = a->parent)
        p = static_cast<const Transform*>(a)->local * p;
    return p;
}

// One matrix per joint slot, and at least slot 0; an empty slot gets zeros,
// so that the padding of the stream stays finite whatever it points at.
void FillPalette(const GeometryCache& cache, Matrix4* palette)
{
    const Matrix4 mesh = MeshSpace(cache);
    const Matrix4 meshInverse = Inverse(mesh);
    const int slots = std::max(cache.JointCount(), 1);
    for (int k = 0; k < slots; ++k) {
        const Joint* joint = k < cache.JointCount() ? cache.joints[k] : nullptr;
        if (joint)
            palette[k] = meshInverse * JointChain(*joint) * joint->inverseBind * mesh;
        else
            std::fill(std::begin(palette[k].m), std::end(palette[k].m), 0.0f);
    }
}

}  // namespace

bool CheckSkin(GeometryCache& cache)
{
    if (!cache.target)
        return true;  // nothing will be skinned
    const std::string shown = Printable(cache.name);  // names from the file, for the log
    const char* name = shown.c_str();
    if (cache.JointCount() > GeometryCache::MaxJoints) {
        LogError("Skinned mesh %s refused: %d joints, at most %d.", name, cache.JointCount(), GeometryCache::MaxJoints);
        return false;
    }
    const Geometry& target = *cache.target;
    if (target.vertexCount > cache.vertexCount) {
        LogError("Skinned mesh %s refused: its target %s has %u vertices, more than its %u.", name,
                 Printable(target.name).c_str(), target.vertexCount, cache.vertexCount);
        return false;
    }
    if (const uint32_t leftOut = BuildStream(cache, target.vertexCount))
        LogWarning("Skinned mesh %s: %u influences name a joint it does not have or have a weight that is not "
                   "finite; they are left out.",
                   name, leftOut);
    return true;
}

void SkinMesh(GeometryCache& cache)
{
    if (!cache.target)
        return;
    if (cache.stream.count == 0 && !CheckSkin(cache)) {
        cache.target = nullptr;
        return;
    }
    alignas(16) Matrix4 palette[GeometryCache::MaxJoints];  // working storage of this pass, on the stack: 16 KiB
    FillPalette(cache, palette);

    Geometry& target = *cache.target;
    if (!target.skinned)
        StartSkinning(cache, target);
    const SkinStream& stream = cache.stream;
    const SkinLoop loop = ChosenSkinLoop(stream.count, !stream.weights);
    loop(palette, stream.bindPose.get(), stream.joints.get(), stream.weights.get(), target.skinned.get(),
         std::min(target.vertexCount, stream.vertexCount));
    target.needsUpload = true;
}

}  // namespace Aster
