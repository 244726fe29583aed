// Reading a model file with assimp, post-processed into what MRZ holds:
// triangles, normals and at most eight weights per vertex. Texture
// coordinates stay as assimp gives them (v runs up the image), which is how
// the player's bottom-up images are sampled.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <string>

namespace Mrzconv {

class ImportedModel {
public:
    // False, with the reason reported in one line, when the file cannot be
    // read, fails CheckScene or holds nothing to convert. Throws
    // std::bad_alloc when the importer ran out of memory.
    bool Load(const std::string& path);
    const aiScene& Scene() const { return *scene; }

private:
    Assimp::Importer importer;
    const aiScene* scene = nullptr;  // owned by importer
};

}  // namespace Mrzconv
