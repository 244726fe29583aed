// Warnings for a converted scene that the player's fixed depth range will
// cut: it draws only what lies 0.1 to 150 units in front of the camera.
#pragma once

#include "ConvertOptions.h"
#include "ConvertedScene.h"

namespace Mrzconv {

// With an orbit camera: whether the model stays within the range all round
// the orbit; without one: whether any camera can show the model whole.
void WarnOutsideDepthRange(const ConvertedScene& scene, const OrbitCamera& orbit);

}  // namespace Mrzconv
