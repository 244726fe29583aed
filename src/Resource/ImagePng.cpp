// PNG decoding from memory with libpng. libpng reports errors by jumping back
// to a setjmp point, so the jumping part (ReadPng) keeps only plain locals and
// everything it makes lives in a PngDecode owned by its caller, which frees it
// whichever way ReadPng ends.
#include "Resource/Image.h"

#include "Platform/Log.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr png_alloc_size_t kChunkMallocFloor = 8'000'000;

struct MemoryReader {
    const uint8_t* bytes;
    size_t size;
    size_t position;  // never past size
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position)
        png_error(png, "png_mem_read_func failed");
    memcpy(out, reader->bytes + reader->position, count);
    reader->position += count;
}

// The caller logs the failing file; libpng's own texts are only notes.
void OnPngError(png_structp png, png_const_charp message)
{
    LogDebug("libpng: %s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp message)
{
    LogDebug("libpng: %s", message);
}

struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    uint8_t* pixels = nullptr;
    size_t capacity = 0;  // of pixels
    std::unique_ptr<uint8_t[]> spare;  // the caller's old block, taken when large enough
    size_t spareBytes = 0;
    png_bytep* rows = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;

    ~PngDecode()
    {
        delete[] rows;
        delete[] pixels;
        png_destroy_read_struct(&png, &info, &endInfo);  // copes with nulls
    }
};

bool CreatePngStructs(PngDecode& decode)
{
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!decode.png)
        return false;
    decode.info = png_create_info_struct(decode.png);
    decode.endInfo = png_create_info_struct(decode.png);
    return decode.info && decode.endInfo;
}

// A chunk header may claim up to 2 GiB, and libpng allocates and clears a
// buffer that large before it finds the file too short. So the chunks are
// walked first, up to IEND: each must fit in what is left of the file.
bool ChunksFitTheFile(const uint8_t* bytes, size_t size)
{
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkOverhead = 12;  // length, type and CRC
    size_t position = kSignatureSize;
    while (size >= position + kChunkOverhead) {
        const uint8_t* chunk = bytes + position;
        const size_t length = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 | size_t(chunk[2]) << 8 | chunk[3];
        if (length > size - position - kChunkOverhead)
            return false;
        if (memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
        position += kChunkOverhead + length;
    }
    return true;  // a short tail is libpng's to reject
}

// Every colour type and bit depth arrives as 8-bit B, G, R, A.
void RequestBgra(png_structp png, png_infop info, int bitDepth, int colorType)
{
    if (colorType == PNG_COLOR_TYPE_PALETTE || (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8))
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);  // transparency becomes an alpha channel
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);  // png_read_image then runs all passes
}

// Allocates the pixel block and the row table; row i of the file goes to
// row height - 1 - i of the block.
bool AllocateRows(PngDecode& decode)
{
    size_t rowSize = size_t(decode.width) * 4;
    decode.capacity = rowSize * decode.height;
    if (decode.spare && decode.spareBytes >= decode.capacity) {
        decode.capacity = decode.spareBytes;
        decode.pixels = decode.spare.release();
    } else {
        decode.pixels = new (std::nothrow) uint8_t[decode.capacity];
    }
    decode.rows = new (std::nothrow) png_bytep[decode.height];
    if (!decode.pixels || !decode.rows)
        return false;
    for (uint32_t i = 0; i < decode.height; ++i)
        decode.rows[i] = decode.pixels + rowSize * (decode.height - 1 - i);
    return true;
}

bool ReadPng(PngDecode& decode, MemoryReader& reader, const ImageSizeCheck& allowSize)
{
    png_structp png = decode.png;
    png_infop info = decode.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reader, ReadFromMemory);
    // Text and profile chunks that decompress may grow to libpng's usual
    // 8 MB, or to the file's size when that is larger.
    png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(reader.size, kChunkMallocFloor));
    png_read_info(png, info);
    png_uint_32 width, height;
    int bitDepth, colorType;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (width > kMaxImageSide || height > kMaxImageSide)
        return false;
    if (allowSize && !allowSize(int32_t(width), int32_t(height)))
        return false;
    RequestBgra(png, info, bitDepth, colorType);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;
    decode.width = width;
    decode.height = height;
    if (!AllocateRows(decode))
        return false;
    png_read_image(png, decode.rows);
    png_read_end(png, decode.endInfo);
    return true;
}

}  // namespace

bool DecodePng(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize)
{
    PngDecode decode;
    decode.spare = std::move(image.pixels);
    decode.spareBytes = image.capacity;
    image.Release();
    if (!ChunksFitTheFile(bytes, byteCount))
        return false;
    if (!CreatePngStructs(decode))
        return false;
    MemoryReader reader{bytes, byteCount, 0};
    if (!ReadPng(decode, reader, allowSize))
        return false;
    image.pixels.reset(decode.pixels);
    decode.pixels = nullptr;
    image.width = int32_t(decode.width);
    image.height = int32_t(decode.height);
    image.capacity = decode.capacity;
    return true;
}
