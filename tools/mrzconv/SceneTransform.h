// Whole-scene changes made after conversion: the bounds, a
// uniform scale baked into every matrix, vertex and key, and the orbit
// camera.
#pragma once

#include "ConvertOptions.h"
#include "ConvertedScene.h"

namespace Mrzconv {

// Box and sphere (around the box's centre) of what the player draws at the
// scene's first frame, in the root's space: the first clip's start, or the
// rest pose without clips; skinned meshes as their skins pose them.
Bounds ComputeBounds(const ConvertedScene& scene);

// Scales the model by s about the root's origin: each local matrix M
// becomes S M S^-1 (its translation times s), positions and the inverse
// bind translations likewise, so the animation scales with it.
void ScaleScene(ConvertedScene& scene, float s);

// Appends a transform "Camera" with its CAM, animated once round the
// bounds' centre.
void AddOrbitCamera(ConvertedScene& scene, const OrbitCamera& orbit);

}  // namespace Mrzconv
