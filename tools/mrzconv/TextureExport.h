// The image files that materials name, made ready to lie beside the scene:
// PNG and JPEG files are copied as they are; embedded images and other
// formats are written as PNG.
#pragma once

#include "ConvertedScene.h"

#include <assimp/scene.h>

#include <map>
#include <string>

namespace Mrzconv {

class TextureExport {
public:
    TextureExport(const aiScene& source, std::string inputFolder, std::vector<TextureFile>& files)
        : source(source), inputFolder(std::move(inputFolder)), files(files) {}

    // The file name the material names for the texture at path (as the
    // model names it), or empty text, with a warning, when it cannot be
    // read. One file per source path.
    std::string Export(const std::string& path);

private:
    bool Load(const std::string& path, std::string& bytes, std::string& extension);
    std::string FreeName(const std::string& stem, const std::string& extension);

    const aiScene& source;
    std::string inputFolder;
    std::vector<TextureFile>& files;
    std::map<std::string, std::string> exported;  // source path -> file name
};

}  // namespace Mrzconv
