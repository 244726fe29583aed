// The portable loops, in plain C++ for any processor: the same sums in the
// same order as the SSE2 loops, one float at a time, so that with the same
// rounding they give the same vertices.
#include "Scene/SkinLoops.h"

namespace Aster {

using namespace SceneGraph;

namespace {

// A blended matrix: its four columns, rows 0 to 2 (row 3 is never used).
struct Columns {
    float c[4][3];
};

inline void SetWeighted(Columns& sum, const Matrix4& m, float weight)
{
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 3; ++r)
            sum.c[k][r] = weight * m.m[4 * k + r];
}

inline void AddWeighted(Columns& sum, const Matrix4& m, float weight)
{
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 3; ++r)
            sum.c[k][r] = sum.c[k][r] + weight * m.m[4 * k + r];
}

inline void WriteSkinned(const Columns& m, const SkinnedVertex& src, SkinnedVertex& dst)
{
    const float* p = src.position;
    const float* n = src.normal;
    for (int r = 0; r < 3; ++r) {
        dst.position[r] = (m.c[0][r] * p[0] + m.c[1][r] * p[1]) + (m.c[2][r] * p[2] + m.c[3][r]);
        dst.normal[r] = (m.c[0][r] * n[0] + m.c[1][r] * n[1]) + m.c[2][r] * n[2];
    }
}

// As in the SSE2 loops: the streams' lines asked for a few vertices ahead.
// A prefetch never faults, and compiles to nothing where there is none.
constexpr uintptr_t kPrefetchBytes = 256;

inline void PrefetchAhead(const void* p)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + kPrefetchBytes));
}

void SkinRigid(const Matrix4* palette, const SkinnedVertex* source, const uint8_t* joints, const float*,
               SkinnedVertex* target, uint32_t count)
{
    Columns m;
    for (uint32_t v = 0; v < count; ++v) {
        PrefetchAhead(source + v);
        PrefetchAhead(target + v);
        SetWeighted(m, palette[joints[v]], 1.0f);  // exact: x * 1 is x
        WriteSkinned(m, source[v], target[v]);
    }
}

template <int Count>
void SkinBlended(const Matrix4* palette, const SkinnedVertex* source, const uint8_t* joints, const float* weights,
                 SkinnedVertex* target, uint32_t count)
{
    Columns m;
    for (uint32_t v = 0; v < count; ++v, joints += Count, weights += Count) {
        PrefetchAhead(source + v);
        PrefetchAhead(target + v);
        PrefetchAhead(weights);
        SetWeighted(m, palette[joints[0]], weights[0]);
        for (int i = 1; i < Count; ++i)
            AddWeighted(m, palette[joints[i]], weights[i]);
        WriteSkinned(m, source[v], target[v]);
    }
}

constexpr SkinLoop kBlendedLoops[MaxInfluences] = {
    SkinBlended<1>, SkinBlended<2>, SkinBlended<3>, SkinBlended<4>,
    SkinBlended<5>, SkinBlended<6>, SkinBlended<7>, SkinBlended<8>,
};

}  // namespace

SkinLoop PortableSkinLoop(int influences, bool rigid)
{
    return rigid ? SkinRigid : kBlendedLoops[influences - 1];
}

}  // namespace Aster
