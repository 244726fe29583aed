// What the converter relies on in an imported scene, checked before anything
// walks it: every index in range, every pointer that a count promises
// present, a tree without cycles and shallow enough for MRZ, finite times.
// assimp's own validation step is stricter than this and refuses files
// that other engines play; these checks refuse only what would crash the
// conversion or write a scene the player would misread.
#pragma once

#include <assimp/scene.h>

#include <string>

namespace Mrzconv {

// Node levels the converter may nest: an MRZ depth byte holds 255, and the
// converter adds up to three levels around a node (the model's group, a
// camera's view and its CAM).
constexpr int MaxNodeDepth = 250;

// False, with one line naming file and the first fault, when the scene
// cannot be converted safely.
bool CheckScene(const aiScene& scene, const std::string& file);

}  // namespace Mrzconv
