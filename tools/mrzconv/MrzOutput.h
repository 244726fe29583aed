// Writing a ConvertedScene: OUT.MRZ, OUT_mrz.anim and the texture files,
// all in OUT.MRZ's folder, through the library's MRZ and animation writers.
#pragma once

#include "ConvertedScene.h"

#include <string>

namespace Mrzconv {

// The animation file of a scene file: the path cut at its last "." with
// "_mrz.anim" appended, as the player looks for it.
std::string AnimationPathOf(const std::string& scenePath);

// False, with the reason reported, when a file cannot be written or the
// tree is deeper than a depth byte holds.
bool WriteConvertedScene(const ConvertedScene& scene, const std::string& scenePath);

}  // namespace Mrzconv
