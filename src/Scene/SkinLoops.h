// The per-vertex loops of skinning, one per layout of a SkinStream: rigid
// (one influence of weight 1) and 1 to MaxInfluences blended influences.
// Two sets: SSE2 loops where the build has them (x86-64, ASTER_SIMD on),
// and portable loops everywhere, which SkinMesh uses when there are no
// SSE2 loops and the tests compare with them when there are. The loops own
// nothing and check nothing: Skinning.cpp lays the streams out for them.
#pragma once

#include "Core/Matrix4.h"
#include "Scene/MeshVertex.h"

namespace Aster {

// One pass: target[v] gets source[v]'s position and normal transformed by
// the blend of palette[joints[v * n + i]] weighted by weights[v * n + i]
// over the layout's n influences, for v below count. The palette is
// 16-byte aligned. Both source and target hold a spare record after the
// last: the SSE2 loops read and write 16 bytes at a time.
using SkinLoop = void (*)(const Matrix4* palette, const SceneGraph::SkinnedVertex* source, const uint8_t* joints,
                          const float* weights, SceneGraph::SkinnedVertex* target, uint32_t count);

// The loop for a stream of `influences` per vertex (1 to MaxInfluences);
// rigid when the stream has no weights.
SkinLoop PortableSkinLoop(int influences, bool rigid);
#ifdef ASTER_SSE2_SKINNING
SkinLoop Sse2SkinLoop(int influences, bool rigid);
#endif

// The loop SkinMesh runs: the SSE2 one where the build has it.
inline SkinLoop ChosenSkinLoop(int influences, bool rigid)
{
#ifdef ASTER_SSE2_SKINNING
    return Sse2SkinLoop(influences, rigid);
#else
    return PortableSkinLoop(influences, rigid);
#endif
}

}  // namespace Aster
