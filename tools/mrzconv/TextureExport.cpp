/*
 * Turns the texture paths that materials name into files for the output folder. Export caches its
 * result for each source path. Load reads the bytes from an embedded assimp texture or from a file
 * beside the model, and it re-encodes anything that is not PNG or JPEG as PNG through stb_image.
 * FreeName picks a file name not yet used among the collected files, and each new file is appended
 * to the vector given at construction.
 */
#include "TextureExport.h"

#include "Report.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Mrzconv {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsPngOrJpeg(const std::string& extension)
{
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

// Model files name images as URIs: "%20" stands for a blank.
std::string DecodeUri(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" not followed by two hex digits is kept as it is. For example, "my%20tex.png"
        // becomes "my tex.png".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

std::string EncodePng(const unsigned char* rgba, int width, int height)
{
    std::string png;
    // Four channels, so each row is width × 4 bytes.
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba, width * 4);
    return png;
}

// Any format stb_image reads, as PNG; empty when it cannot be decoded.
std::string ReencodeAsPng(const std::string& bytes)
{
    int width = 0, height = 0, channels = 0;
    // The final 4 asks stb for RGBA output, whatever channel count the image has.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  int(bytes.size()), &width, &height, &channels, 4);
    if (!pixels)
        return {};
    std::string png = EncodePng(pixels, width, height);
    stbi_image_free(pixels);
    return png;
}

// assimp's own pixels (B, G, R, A per texel) as PNG.
std::string TexelsAsPng(const aiTexture& texture)
{
    size_t count = size_t(texture.mWidth) * texture.mHeight;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const aiTexel& t = texture.pcData[i];
        // Each texel's r, g, b and a fields are copied by name into consecutive RGBA bytes.
        rgba[4 * i] = t.r, rgba[4 * i + 1] = t.g, rgba[4 * i + 2] = t.b, rgba[4 * i + 3] = t.a;
    }
    return EncodePng(rgba.data(), int(texture.mWidth), int(texture.mHeight));
}

bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
}

}  // namespace

std::string TextureExport::Export(const std::string& path)
{
    auto known = exported.find(path);
    // Failures are cached too. A path that failed once returns the empty name again, without a
    // second warning.
    if (known != exported.end())
        return known->second;
    std::string bytes, extension;
    std::string name;
    if (Load(path, bytes, extension)) {
        // A path starting with "*" is an embedded reference such as "*0", and it is named
        // "texture0". Any other path uses its decoded file stem.
        std::string stem = path[0] == '*' ? "texture" + path.substr(1) : fs::path(DecodeUri(path)).stem().string();
        name = FreeName(stem, extension);
        files.push_back({name, std::move(bytes)});
    } else {
        ReportWarning("texture " + path + " cannot be read; its materials are drawn without it");
    }
    exported[path] = name;
    return name;
}

bool TextureExport::Load(const std::string& path, std::string& bytes, std::string& extension)
{
    if (const aiTexture* embedded = source.GetEmbeddedTexture(path.c_str())) {
        // A nonzero mHeight means raw texels. A zero mHeight means mWidth bytes of a compressed
        // file, whose format is given by achFormatHint.
        if (embedded->mHeight != 0) {
            bytes = TexelsAsPng(*embedded);
            extension = "png";
            return !bytes.empty();
        }
        bytes.assign(reinterpret_cast<const char*>(embedded->pcData), embedded->mWidth);
        extension = Lower(embedded->achFormatHint);
    } else {
        // External paths are resolved relative to the model's folder, after URI decoding.
        fs::path file = fs::path(inputFolder) / DecodeUri(path);
        if (!ReadWholeFile(file, bytes))
            return false;
        extension = Lower(file.extension().string());
        if (!extension.empty() && extension[0] == '.')
            extension.erase(0, 1);
    }
    // PNG and JPEG bytes are kept unchanged. Any other format is decoded and written again as PNG.
    if (IsPngOrJpeg(extension))
        return true;
    bytes = ReencodeAsPng(bytes);
    extension = "png";
    return !bytes.empty();
}

// Archive names join folders with "\", so a file name holds neither
// separator; two sources of one stem get different names.
std::string TextureExport::FreeName(const std::string& stem, const std::string& extension)
{
    std::string base = stem.empty() ? "texture" : stem;
    std::replace(base.begin(), base.end(), '\\', '-');
    std::replace(base.begin(), base.end(), '/', '-');
    std::string name = base + "." + extension;
    // Every file collected so far is compared. For example, a second "wood.png" becomes
    // "wood-2.png", and a third becomes "wood-3.png".
    for (int n = 2; std::any_of(files.begin(), files.end(), [&](auto& f) { return f.fileName == name; }); ++n)
        name = base + "-" + std::to_string(n) + "." + extension;
    return name;
}

}  // namespace Mrzconv
