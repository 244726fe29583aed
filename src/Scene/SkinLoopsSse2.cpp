// The SSE2 loops: a blended matrix is four columns in four registers, and a
// vertex's position and normal each take one 16-byte load and store.
#include "Scene/SkinLoops.h"

#include <emmintrin.h>

namespace Aster {

using namespace SceneGraph;

namespace {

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

constexpr SkinLoop kBlendedLoops[MaxInfluences] = {
    SkinBlended<1>, SkinBlended<2>, SkinBlended<3>, SkinBlended<4>,
    SkinBlended<5>, SkinBlended<6>, SkinBlended<7>, SkinBlended<8>,
};

}  // namespace

SkinLoop Sse2SkinLoop(int influences, bool rigid)
{
    return rigid ? SkinRigid : kBlendedLoops[influences - 1];
}

}  // namespace Aster
