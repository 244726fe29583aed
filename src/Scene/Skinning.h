// CPU skinning: a GeometryCache writes its bind-pose vertices, deformed by
// its joints, into its target mesh. Animate runs it; the loader checks each
// skin once with CheckSkin, which lays the skin out as a SkinStream, so that
// the per-frame loop needs no checks and runs one loop per influence count.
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

// Rewrites the target's positions and normals from the cache's bind pose
// and sets the target's needsUpload. Does nothing without a target. A cache
// that was never checked is checked first, and loses its target when it
// cannot be applied, as at load. Uses fixed working storage: one caller at
// a time.
void SkinMesh(SceneGraph::GeometryCache& cache);

}  // namespace Aster
