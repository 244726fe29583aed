#include "Render/TextureCache.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/Texture.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/Image.h"
#include "Resource/ResourceBudget.h"

#include <algorithm>

namespace {

bool IsPng(const ArchiveEntry& file)
{
    static const uint8_t signature[4] = {0x89, 0x50, 0x4E, 0x47};
    return file.size >= 4 && std::equal(signature, signature + 4, file.data);
}

uint64_t PixelBytes(int32_t width, int32_t height)
{
    return uint64_t(width) * uint64_t(height) * 4;
}

// What the second thread may hold decoded beyond the budget at once; a
// picture past it is decoded by Load as if never started ahead.
constexpr uint64_t kMaxBytesDecodedAhead = uint64_t(256) << 20;

}  // namespace

TextureCache::TextureCache(RenderContext& renderContext, ResourceBudget& resourceBudget,
                           const DemoArchive& demoArchive)
    : context(renderContext), budget(resourceBudget), archive(demoArchive), ahead(kMaxBytesDecodedAhead)
{
}

TextureCache::~TextureCache() = default;

// While the texture uploads, its decoded pixels and the GPU copy exist at
// once: both are reserved here, and the pixels given back after the upload.
bool TextureCache::AllowSize(const std::string& path, int32_t width, int32_t height)
{
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        LogError("Texture %s skipped: %dx%d, more than %d pixels a side", Aster::Printable(path).c_str(), width,
                 height, kMaxTextureSide);
        return false;
    }
    const uint64_t bytes = 2 * PixelBytes(width, height);
    if (!budget.Reserve(bytes)) {
        LogError("Texture %s skipped: %dx%d %s", Aster::Printable(path).c_str(), width, height,
                 budget.Refusal(bytes).c_str());
        return false;
    }
    return true;
}

Texture* TextureCache::Load(const std::string& path)
{
    if (auto found = textures.find(path); found != textures.end())
        return found->second.get();
    return (textures[path] = Read(path)).get();
}

void TextureCache::DecodeAhead(const std::string& path)
{
    if (textures.contains(path))
        return;
    if (const ArchiveEntry* file = archive.Find(path))  // a missing one is Load's to report
        ahead.Start(path, file->data, file->size, IsPng(*file));
}

void TextureCache::DropDecodesAhead()
{
    ahead.Cancel();
}

// Null, with one line saying why, when the file does not give a texture. A
// decode taken from the second thread is asked to the budget now, and
// reported, as a decode here would ask and report it at its header.
std::unique_ptr<Texture> TextureCache::Read(const std::string& path)
{
    const ArchiveEntry* file = archive.Find(path);
    if (!file) {
        LogError("Load failed texture: %s: the archive holds no such file%s", Aster::Printable(path).c_str(),
                 DidYouMean(path, ArchiveNames(archive)).c_str());
        return nullptr;
    }
    DecodedImage image;
    bool refused = false;
    if (ahead.Take(path, image) && !image.deferred) {
        refused = image.sized && !AllowSize(path, image.width, image.height);
        if (refused) {  // the decode here would have stopped at the header
            image.image.Release();
            image.decoded = false;
            image.warning.clear();
        }
        return Upload(path, image, refused);
    }
    image = DecodedImage();
    const ImageSizeCheck allowSize = [&](int32_t width, int32_t height) {
        image.sized = true;
        image.width = width;
        image.height = height;
        refused = !AllowSize(path, width, height);
        return !refused;
    };
    image.decoded = IsPng(*file) ? DecodePng(image.image, file->data, file->size, allowSize)
                                 : DecodeJpeg(image.image, file->data, file->size, allowSize, &image.warning);
    return Upload(path, image, refused);
}

// While it uploads, the budget holds the decoded pixels and the GPU copy
// (AllowSize); the pixels are given back once uploaded.
std::unique_ptr<Texture> TextureCache::Upload(const std::string& path, DecodedImage& image, bool refused)
{
    const uint64_t reserved = image.sized && !refused ? 2 * PixelBytes(image.width, image.height) : 0;
    if (!image.warning.empty())
        LogWarning("Texture %s: %s", Aster::Printable(path).c_str(), image.warning.c_str());
    if (!image.decoded) {
        budget.Release(reserved);
        if (!refused)  // AllowSize said why
            LogError("Load failed texture: %s: not a PNG or JPEG that the player decodes",
                     Aster::Printable(path).c_str());
        return nullptr;
    }
    auto texture = std::make_unique<Texture>(context);
    texture->Upload(image.image.pixels.get(), image.image.width, image.image.height);
    ahead.GiveBack(std::move(image.image));
    budget.Release(reserved / 2);  // the decoded pixels
    return texture;
}

std::vector<std::string> TextureCache::Paths() const
{
    std::vector<std::string> paths;
    for (const auto& [path, texture] : textures)
        paths.push_back(path);
    return paths;
}

size_t TextureCache::Count() const
{
    return size_t(std::count_if(textures.begin(), textures.end(),
                                [](const auto& entry) { return entry.second != nullptr; }));
}

void TextureCache::Clear()
{
    ahead.Cancel();
    textures.clear();
}

void TextureCache::ForgetEntry(std::map<std::string, std::unique_ptr<Texture>>::iterator entry,
                               std::vector<std::unique_ptr<Texture>>& forgotten)
{
    if (entry->second) {
        budget.Release(PixelBytes(entry->second->Width(), entry->second->Height()));
        forgotten.push_back(std::move(entry->second));
    }
    textures.erase(entry);
}

std::vector<std::unique_ptr<Texture>> TextureCache::Forget(const std::set<std::string>& paths)
{
    ahead.Cancel();  // a file saved may be among them
    std::vector<std::unique_ptr<Texture>> forgotten;
    for (const std::string& path : paths)
        if (auto found = textures.find(path); found != textures.end())
            ForgetEntry(found, forgotten);
    return forgotten;
}

std::vector<std::unique_ptr<Texture>> TextureCache::ForgetAll()
{
    ahead.Cancel();
    std::vector<std::unique_ptr<Texture>> forgotten;
    while (!textures.empty())
        ForgetEntry(textures.begin(), forgotten);
    return forgotten;
}
