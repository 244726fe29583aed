// CPU skinning: a GeometryCache writes its bind-pose positions and normals,
// deformed by its joints, into its target mesh's skinned records. Animate
// runs it; the loader checks each skin once with CheckSkin, which lays the
// skin out as a SkinStream, so that the per-frame loop needs no checks, runs
// one loop per influence count and moves only positions and normals.
#pragma once

#include "Scene/SceneGraph.h"

namespace Aster {

// True when SkinMesh can apply the cache to its target: at most 256 joints
// and a target with no more vertices than the cache; otherwise logs why.
// Then builds the cache's stream. An influence naming a joint slot that does
// not exist or is empty, or with a weight that is not finite, is left out of
// it (the vertex's other influences stay as they are), with one warning per
// mesh giving the count.
bool CheckSkin(SceneGraph::GeometryCache& cache);

// Rewrites the target's skinned records from the cache's bind pose and sets
// the target's needsUpload; a target without them gets them first, and the
// cache's colours and texture coordinates. Does nothing without a target.
// A cache that was never checked is checked first, and loses its target when it
// cannot be applied, as at load. Uses fixed working storage: one caller at
// a time.
void SkinMesh(SceneGraph::GeometryCache& cache);

}  // namespace Aster
