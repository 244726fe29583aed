// The web player's image decoders: stb_image (the header of Debian's
// libstb-dev) in place of libpng and libjpeg-turbo, which emscripten does
// not ship. PNG is lossless, so the pixels are the native player's; a JPEG
// may differ by a unit where the two decoders round differently. Pixels
// come out R, G, B, A, bottom row first (Image.h).
#include "Resource/Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

namespace {

bool StartsWith(const uint8_t* bytes, size_t byteCount, const uint8_t* signature, size_t length)
{
    return byteCount >= length && std::memcmp(bytes, signature, length) == 0;
}

// Flips stb's top-down rows into the image's block, reused when large
// enough. False, leaving the image empty, without memory for it.
bool TakeRows(Image& image, const stbi_uc* rows, int width, int height)
{
    const size_t rowBytes = size_t(width) * 4;
    const size_t bytes = rowBytes * size_t(height);
    std::unique_ptr<uint8_t[]> block = std::move(image.pixels);
    size_t capacity = image.capacity;
    image.Release();
    if (capacity < bytes) {
        block.reset(new (std::nothrow) uint8_t[bytes]);
        capacity = block ? bytes : 0;
    }
    if (!block)
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(block.get() + size_t(height - 1 - y) * rowBytes, rows + size_t(y) * rowBytes, rowBytes);
    image.pixels = std::move(block);
    image.width = width;
    image.height = height;
    image.capacity = capacity;
    return true;
}

bool Decode(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize)
{
    if (byteCount > size_t(INT32_MAX))
        return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(byteCount), &width, &height, &channels))
        return false;
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide)
        return false;
    if (allowSize && !allowSize(width, height))
        return false;
    stbi_uc* rows = stbi_load_from_memory(bytes, int(byteCount), &width, &height, &channels, 4);
    if (!rows)
        return false;
    const bool taken = TakeRows(image, rows, width, height);
    stbi_image_free(rows);
    return taken;
}

}  // namespace

bool DecodePng(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize)
{
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!StartsWith(bytes, byteCount, kSignature, sizeof kSignature) || !Decode(image, bytes, byteCount, allowSize)) {
        image.Release();
        return false;
    }
    return true;
}

bool DecodeJpeg(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize,
                std::string*)
{
    static const uint8_t kStart[] = {0xFF, 0xD8};
    if (!StartsWith(bytes, byteCount, kStart, sizeof kStart))
        return false;
    return Decode(image, bytes, byteCount, allowSize);
}
