#include "Scene/Skinning.h"

#include "Platform/Log.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace Aster {

using namespace SceneGraph;

bool CheckSkin(const GeometryCache& cache)
{
    if (!cache.target)
        return true;  // nothing will be skinned
    const char* name = cache.name.c_str();
    if (cache.JointCount() > GeometryCache::MaxJoints) {
        LogError("Skinned mesh %s refused: %d joints, at most %d.", name, cache.JointCount(), GeometryCache::MaxJoints);
        return false;
    }
    const Geometry& target = *cache.target;
    if (target.vertexCount > cache.vertexCount) {
        LogError("Skinned mesh %s refused: its target %s has %u vertices, more than its %u.", name,
                 target.name.c_str(), target.vertexCount, cache.vertexCount);
        return false;
    }
    for (uint32_t v = 0; v < target.vertexCount; ++v) {
        const SkinWeights& s = cache.skin[v];
        for (int i = 0; i < MaxInfluences && !(s.weights[i] < NegligibleWeight); ++i) {
            const int joint = s.indices[i];
            if (joint >= cache.JointCount() || !cache.joints[joint]) {
                LogError("Skinned mesh %s refused: vertex %u uses joint %d, which it does not have.", name, v, joint);
                return false;
            }
        }
    }
    return true;
}

namespace {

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

// Blends the influence matrices by weight, then transforms the position and
// the normal once with the blend. Columns 0..3 of a matrix are four floats
// each; row 3 is carried along and never used.
void SkinVertices(const Matrix4* palette, const MeshVertex* source, const SkinWeights* skin, MeshVertex* target,
                  uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v) {
        const SkinWeights& s = skin[v];
        __m128 c0 = _mm_setzero_ps(), c1 = c0, c2 = c0, c3 = c0;
        for (int i = 0; i < MaxInfluences; ++i) {
            const float w = s.weights[i];
            if (w < NegligibleWeight)
                break;
            const float* x = palette[s.indices[i]].m;
            const __m128 weight = _mm_set1_ps(w);
            c0 = _mm_add_ps(c0, _mm_mul_ps(weight, _mm_loadu_ps(x)));
            c1 = _mm_add_ps(c1, _mm_mul_ps(weight, _mm_loadu_ps(x + 4)));
            c2 = _mm_add_ps(c2, _mm_mul_ps(weight, _mm_loadu_ps(x + 8)));
            c3 = _mm_add_ps(c3, _mm_mul_ps(weight, _mm_loadu_ps(x + 12)));
        }
        const MeshVertex& src = source[v];
        MeshVertex& dst = target[v];
        const __m128 position = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(src.position[0])),
                                                      _mm_mul_ps(c1, _mm_set1_ps(src.position[1]))),
                                           _mm_add_ps(_mm_mul_ps(c2, _mm_set1_ps(src.position[2])), c3));
        const __m128 normal = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(src.normal[0])),
                                                    _mm_mul_ps(c1, _mm_set1_ps(src.normal[1]))),
                                         _mm_mul_ps(c2, _mm_set1_ps(src.normal[2])));
        // Each 16-byte store spills one lane into the next field; the field
        // is copied from the source right after.
        auto* out = reinterpret_cast<float*>(&dst);
        _mm_storeu_ps(out, position);
        std::memcpy(dst.color, src.color, sizeof dst.color);
        _mm_storeu_ps(out + 4, normal);
        std::memcpy(dst.uv, src.uv, sizeof dst.uv);
    }
}

}  // namespace

void SkinMesh(GeometryCache& cache)
{
    Geometry* target = cache.target;
    if (!target)
        return;
    static Matrix4 palette[GeometryCache::MaxJoints];  // working storage, rewritten every pass

    const Matrix4 mesh = MeshSpace(cache);
    const Matrix4 meshInverse = Inverse(mesh);
    const int jointCount = std::min(cache.JointCount(), GeometryCache::MaxJoints);
    for (int k = 0; k < jointCount; ++k) {
        if (const Joint* joint = cache.joints[k])
            palette[k] = meshInverse * JointChain(*joint) * joint->inverseBind * mesh;
    }
    const uint32_t count = std::min(target->vertexCount, cache.vertexCount);
    SkinVertices(palette, cache.vertices.get(), cache.skin.get(), target->vertices.get(), count);
    target->needsUpload = true;
}

}  // namespace Aster
