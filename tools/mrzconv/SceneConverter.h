// Turning an imported model into the MRZ tree, tracks and textures of a
// ConvertedScene: hierarchy, materials, meshes, skins, cameras and clips,
// then the scale and the orbit camera the options ask for.
#pragma once

#include "ConvertOptions.h"
#include "ConvertedScene.h"

#include <assimp/scene.h>

#include <string>

namespace Mrzconv {

// False, with the reason reported, when the model cannot be converted.
// inputPath locates the model's external textures.
bool ConvertScene(const aiScene& source, const std::string& inputPath, const ConvertOptions& options,
                  ConvertedScene& out);

}  // namespace Mrzconv
