// Reading a converted model (an MRZ scene and its animation, as mrzconv
// writes them) back into the converter's plain tree, so that the generator
// can rename, place and combine models before writing them again.
#pragma once

#include "ConvertedScene.h"

#include <string>

namespace DemoGen {

// False, with a message, when the files cannot be read. Texture files are
// read from the scene's folder.
bool LoadConvertedScene(const std::string& scenePath, Mrzconv::ConvertedScene& scene);

// Puts prefix in front of every node, mesh, material, track and texture
// name, and every reference to them, so that models can share one scene.
void PrefixNames(Mrzconv::ConvertedScene& scene, const std::string& prefix);

}  // namespace DemoGen
