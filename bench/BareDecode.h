// What a demo start cannot beat: reading the archive file and decoding
// every PNG and JPEG in it with bare libpng (its simplified API) and
// TurboJPEG, one after the other into one pixel buffer. The start
// benchmarks measure against it.
#pragma once

#include "QuietStdout.h"
#include "Resource/DemoArchive.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// One read into a buffer of the file's size, as a plain program reads a file.
inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(file ? size_t(file.tellg()) : 0);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

inline bool BareDecodePng(const uint8_t* bytes, size_t size, std::vector<uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A negative row stride writes the rows bottom-up, the layout textures take.
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), -int(PNG_IMAGE_ROW_STRIDE(image)), nullptr);
    png_image_free(&image);
    return ok;
}

inline bool BareDecodeJpeg(tjhandle turbo, const uint8_t* bytes, size_t size, std::vector<uint8_t>& pixels)
{
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(turbo, bytes, size, &width, &height, &subsampling, &colorspace) != 0)
        return false;
    pixels.resize(size_t(width) * height * 4);
    return tjDecompress2(turbo, bytes, size, pixels.data(), width, 0, height, TJPF_BGRA, TJFLAG_BOTTOMUP) == 0;
}

// Reads the archive file and decodes every PNG and JPEG in it; the count.
inline int64_t DecodeArchiveImages(const std::string& path, tjhandle turbo, std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> file = ReadWholeFile(path);
    DemoArchive archive;
    QuietStdout quiet;
    archive.LoadBytes(std::move(file), path);
    int64_t images = 0;
    for (const ArchiveEntry& entry : archive.Entries()) {
        static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
        if (entry.size >= 4 && memcmp(entry.data, kPng, 4) == 0)
            images += BareDecodePng(entry.data, entry.size, pixels);
        else if (entry.size >= 2 && entry.data[0] == 0xFF && entry.data[1] == 0xD8)
            images += BareDecodeJpeg(turbo, entry.data, entry.size, pixels);
    }
    benchmark::DoNotOptimize(pixels.data());
    return images;
}
