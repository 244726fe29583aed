// State shared by the steps of one conversion (SceneConverter.cpp drives
// them): the source scene, the options and the names given out so far.
#pragma once

#include "ConvertOptions.h"
#include "ConvertedScene.h"
#include "NameTable.h"

#include <assimp/scene.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Mrzconv {

enum class SourceFormat { Gltf, Collada, Other };

// A material's texture that the model sets to repeat along u or v (assimp's
// default when a file says nothing); the player clamps it instead.
struct RepeatingTexture {
    std::string file;  // as the material names it; empty: none repeats
    bool u = false, v = false;
};

struct ConvertContext {
    ConvertContext(const aiScene& source, const ConvertOptions& options, ConvertedScene& out)
        : source(source), options(options), out(out) {}

    const aiScene& source;
    const ConvertOptions& options;
    std::string inputFolder;  // textures are found relative to it
    SourceFormat format = SourceFormat::Other;  // for the importers' camera quirks, see CameraConvert
    NameTable names;
    std::map<std::string, const aiNode*> nodesByName;  // the first of each name, depth first
    std::map<const aiNode*, std::string> nodeNames;
    std::set<const aiNode*> joints;  // nodes that skins use: written as JNT
    std::map<const aiNode*, const aiCamera*> cameras;
    const aiNode* defaultCamera = nullptr;  // --camera's node
    std::vector<std::string> materialNames;  // by material index
    std::vector<RepeatingTexture> repeatingTextures;  // by material index
    std::map<unsigned, const aiNode*> skinnedMeshes;  // mesh index -> its first node
    ConvertedScene& out;
};

// The node a camera, joint or option names, as assimp's FindNode finds it
// (without its recursion), or null.
const aiNode* FindNode(const ConvertContext& ctx, const std::string& name);

// Steps, in the order SceneConverter runs them. False means an error was
// reported and nothing should be written.
std::vector<OutNode> ConvertMaterials(ConvertContext& ctx);
// Texture coordinates outside 0..1 on a texture the model repeats tile it
// in other engines; the player clamps every texture to its edges instead.
void WarnClampedCoordinates(const ConvertContext& ctx);
bool ConvertStaticMesh(ConvertContext& ctx, unsigned meshIndex, OutNode& parent);
bool ConvertSkinnedMesh(ConvertContext& ctx, unsigned meshIndex, const aiNode& node, OutNode& root);
void ConvertCamera(ConvertContext& ctx, const aiNode& node, const aiCamera& camera, OutNode& holder);
bool ConvertClips(ConvertContext& ctx);

}  // namespace Mrzconv
