#include "Scene/Skinning.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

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

// Lane I of v in all four lanes. The integer shuffle leaves v in place,
// where the float one would first need a copy of it.
template <int I>
inline __m128 Splat(__m128 v)
{
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), I * 0x55));
}

// Transforms the position and the normal of src once with the blended
// matrix c0..c3 (its columns; row 3 is carried along and never used) and
// writes them into dst.
inline void WriteSkinned(__m128 c0, __m128 c1, __m128 c2, __m128 c3, const SkinnedVertex& src, SkinnedVertex& dst)
{
    const __m128 p = _mm_loadu_ps(src.position);  // x, y, z and the normal's x
    const __m128 n = _mm_loadu_ps(src.normal);    // x, y, z and the next record's first float
    const __m128 position = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat<0>(p)), _mm_mul_ps(c1, Splat<1>(p))),
                                       _mm_add_ps(_mm_mul_ps(c2, Splat<2>(p)), c3));
    const __m128 normal = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat<0>(n)), _mm_mul_ps(c1, Splat<1>(n))),
                                     _mm_mul_ps(c2, Splat<2>(n)));
    // Each 16-byte store spills one lane into the next field: the position's
    // into the normal, stored right after; the normal's into the next
    // record, which the next vertex stores (or the spare one).
    auto* out = reinterpret_cast<float*>(&dst);
    _mm_storeu_ps(out, position);
    _mm_storeu_ps(out + 3, normal);
}

// The streams are read and written once per pass, which is memory-bound
// once they outgrow the cache: asking for the lines a few vertices ahead
// keeps the loop from waiting on them. A prefetch never faults, so it may
// run past the end of an array.
constexpr uintptr_t kPrefetchBytes = 256;

inline void PrefetchAhead(const void* p)
{
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + kPrefetchBytes), _MM_HINT_T0);
}

// One influence of weight 1 per vertex: the blend is the joint's matrix.
void SkinRigid(const Matrix4* palette, const SkinnedVertex* source, const uint8_t* joints, const float*,
               SkinnedVertex* target, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v) {
        PrefetchAhead(source + v);
        PrefetchAhead(target + v);
        const float* x = palette[joints[v]].m;
        WriteSkinned(_mm_load_ps(x), _mm_load_ps(x + 4), _mm_load_ps(x + 8), _mm_load_ps(x + 12), source[v],
                     target[v]);
    }
}

// Count influences per vertex, blended in list order from the first: the
// same sums, in the same order, as a loop that stops at the list's end,
// because the padding adds exact zeros.
template <int Count>
void SkinBlended(const Matrix4* palette, const SkinnedVertex* source, const uint8_t* joints, const float* weights,
                 SkinnedVertex* target, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v, joints += Count, weights += Count) {
        PrefetchAhead(source + v);
        PrefetchAhead(target + v);
        PrefetchAhead(weights);
        const float* x = palette[joints[0]].m;
        __m128 weight = _mm_set1_ps(weights[0]);
        __m128 c0 = _mm_mul_ps(weight, _mm_load_ps(x));
        __m128 c1 = _mm_mul_ps(weight, _mm_load_ps(x + 4));
        __m128 c2 = _mm_mul_ps(weight, _mm_load_ps(x + 8));
        __m128 c3 = _mm_mul_ps(weight, _mm_load_ps(x + 12));
        for (int i = 1; i < Count; ++i) {
            x = palette[joints[i]].m;
            weight = _mm_set1_ps(weights[i]);
            c0 = _mm_add_ps(c0, _mm_mul_ps(weight, _mm_load_ps(x)));
            c1 = _mm_add_ps(c1, _mm_mul_ps(weight, _mm_load_ps(x + 4)));
            c2 = _mm_add_ps(c2, _mm_mul_ps(weight, _mm_load_ps(x + 8)));
            c3 = _mm_add_ps(c3, _mm_mul_ps(weight, _mm_load_ps(x + 12)));
        }
        WriteSkinned(c0, c1, c2, c3, source[v], target[v]);
    }
}

using SkinLoop = void (*)(const Matrix4*, const SkinnedVertex*, const uint8_t*, const float*, SkinnedVertex*,
                          uint32_t);

constexpr SkinLoop kBlendedLoops[MaxInfluences] = {
    SkinBlended<1>, SkinBlended<2>, SkinBlended<3>, SkinBlended<4>,
    SkinBlended<5>, SkinBlended<6>, SkinBlended<7>, SkinBlended<8>,
};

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
    const SkinLoop loop = stream.weights ? kBlendedLoops[stream.count - 1] : SkinRigid;
    loop(palette, stream.bindPose.get(), stream.joints.get(), stream.weights.get(), target.skinned.get(),
         std::min(target.vertexCount, stream.vertexCount));
    target.needsUpload = true;
}

}  // namespace Aster
