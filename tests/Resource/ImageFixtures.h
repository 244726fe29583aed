// Small PNG and JPEG files made in the tests with libpng and libjpeg, so each
// case states the exact colour type, bit depth or frame type it exercises.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <string>
#include <vector>

struct PngFixture {
    uint32_t width = 1;
    uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<uint8_t> rows;  // packed rows as the file stores them, top row first
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS entries of a palette file
    bool hasTransparentColor = false;   // tRNS of a grey or RGB file
    png_color_16 transparentColor{};
    bool interlaced = false;
};

inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline std::vector<uint8_t> EncodePng(const PngFixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    if (f.hasTransparentColor)
        png_set_tRNS(png, info, nullptr, 0, &f.transparentColor);
    png_write_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(f.height);
    for (uint32_t y = 0; y < f.height; ++y)
        rows[y] = const_cast<png_bytep>(f.rows.data() + rowBytes * y);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ManyScans: a progressive frame of one grey component in 127 scans (the DC
// scan, then every AC coefficient alone, its high bits and then its low bit).
enum class JpegFrame { Baseline, ExtendedSequential, Progressive, Arithmetic, ManyScans };

struct JpegFixture {
    int width = 1;
    int height = 1;
    J_COLOR_SPACE colorSpace = JCS_RGB;  // JCS_GRAYSCALE, JCS_RGB or JCS_CMYK
    std::vector<uint8_t> pixels;         // interleaved samples, top row first
    JpegFrame frame = JpegFrame::Baseline;
};

// Quantisation steps of 1 keep the pictures close to exact; one step above
// 255 forces 16-bit tables, which only an extended sequential frame can carry.
inline void SetJpegTables(jpeg_compress_struct& info, JpegFrame frame)
{
    jpeg_set_quality(&info, 100, TRUE);
    if (frame == JpegFrame::ExtendedSequential) {
        unsigned int table[DCTSIZE2];
        for (unsigned int& step : table)
            step = 1;
        table[DCTSIZE2 - 1] = 300;
        jpeg_add_quant_table(&info, 0, table, 100, FALSE);
        jpeg_add_quant_table(&info, 1, table, 100, FALSE);
    }
    if (frame == JpegFrame::Progressive)
        jpeg_simple_progression(&info);
    if (frame == JpegFrame::ManyScans) {
        static jpeg_scan_info scans[127];
        scans[0] = {1, {0}, 0, 0, 0, 0};
        for (int k = 1; k < 64; ++k) {
            scans[k] = {1, {0}, k, k, 0, 1};
            scans[63 + k] = {1, {0}, k, k, 1, 0};
        }
        info.scan_info = scans;
        info.num_scans = 127;
    }
    info.arith_code = frame == JpegFrame::Arithmetic;
}

inline std::vector<uint8_t> EncodeJpeg(const JpegFixture& f)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(f.width);
    info.image_height = JDIMENSION(f.height);
    info.in_color_space = f.colorSpace;
    info.input_components = f.colorSpace == JCS_GRAYSCALE ? 1 : f.colorSpace == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(&info);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;  // no chroma blur
    SetJpegTables(info, f.frame);
    jpeg_start_compress(&info, TRUE);
    size_t rowSize = size_t(f.width) * info.input_components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(f.pixels.data() + rowSize * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// The frame marker (0xC0 baseline, 0xC1 extended, 0xC2 progressive, 0xC9
// arithmetic) of a file made above, to check a fixture is what it claims.
inline int JpegFrameMarker(const std::vector<uint8_t>& file)
{
    for (size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] >= 0xC0 && file[i + 1] <= 0xCF && file[i + 1] != 0xC4 &&
            file[i + 1] != 0xC8 && file[i + 1] != 0xCC)
            return file[i + 1];
    return -1;
}
