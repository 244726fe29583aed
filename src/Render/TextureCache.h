// The textures of a demo's material images, shared by all its scenes: each
// archive file is read, decoded and uploaded once, whichever scenes name it.
// Every texture is paid for from the demo's resource budget before a pixel
// is allocated, as its image header states its size: the decoded pixels and
// the GPU copy while it uploads, the GPU copy afterwards. The cache owns the
// textures; scene renderers borrow them and must be destroyed first. A
// texture may be decoded ahead on a second thread (DecodeAhead) while the
// demo loads other things; budget, logs and upload stay with Load, which
// treats such a decode as its own.
#pragma once

#include "Resource/ImageDecodeAhead.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DemoArchive;
class RenderContext;
class ResourceBudget;
class Texture;

// A texture may be at most this many pixels a side: the largest that
// GL 2-class hardware takes, and 256 MiB of pixels.
constexpr int32_t kMaxTextureSide = 8192;

class TextureCache {
public:
    // The images are read from archive, which must outlive the cache.
    TextureCache(RenderContext& context, ResourceBudget& budget, const DemoArchive& archive);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the archive file at path, made on the first call. Null
    // when the file is missing, is not a PNG or JPEG that decodes, or is
    // refused (a side over kMaxTextureSide, or past the budget). A failure is
    // logged here, once, and remembered: later calls answer null at once,
    // without reading or decoding the file again, until Forget.
    Texture* Load(const std::string& path);

    // Starts decoding the image at path on the second thread, unless its
    // texture is made or has failed; the next Load of path takes the decode.
    // The archive must not change until the decode is taken or dropped.
    void DecodeAhead(const std::string& path);
    // Drops the decodes ahead that no Load took.
    void DropDecodesAhead();

    size_t Count() const;  // textures made
    // Every path Load was asked for, made or failed, in name order.
    std::vector<std::string> Paths() const;
    void Clear();          // drops every texture (their budget is the owner's to reset)

    // Live development: the textures of these files (of every file for
    // ForgetAll) and their failures are dropped from the cache, their budget
    // share given back, so the next Load reads the saved file again. The
    // textures are handed to the caller, who keeps them while the scenes
    // made before still borrow them.
    std::vector<std::unique_ptr<Texture>> Forget(const std::set<std::string>& paths);
    std::vector<std::unique_ptr<Texture>> ForgetAll();

private:
    std::unique_ptr<Texture> Read(const std::string& path);
    std::unique_ptr<Texture> Upload(const std::string& path, DecodedImage& image, bool refused);
    bool AllowSize(const std::string& path, int32_t width, int32_t height);
    void ForgetEntry(std::map<std::string, std::unique_ptr<Texture>>::iterator entry,
                     std::vector<std::unique_ptr<Texture>>& forgotten);

    RenderContext& context;
    ResourceBudget& budget;
    const DemoArchive& archive;
    std::map<std::string, std::unique_ptr<Texture>> textures;  // by archive path; null: failed
    ImageDecodeAhead ahead;  // after textures: its decodes end first
};
