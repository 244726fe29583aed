#include "Resource/PngWriter.h"

#include "Platform/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// zlib's fastest level: a third of the default's time for files about a
// fifth larger.
constexpr int kCompressionLevel = 1;

// Runs libpng's part; false when libpng reported an error (it jumps back here).
bool Encode(FILE* file, const uint8_t* rgb, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kCompressionLevel);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + size_t(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePngFile(const std::string& path, const uint8_t* rgb, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        LogError("cannot write the PNG file %s", path.c_str());
        return false;
    }
    bool encoded = Encode(file, rgb, width, height);
    bool closed = std::fclose(file) == 0;  // close even when encoding failed
    if (!encoded || !closed) {
        std::remove(path.c_str());
        LogError("cannot write the PNG file %s", path.c_str());
        return false;
    }
    return true;
}
