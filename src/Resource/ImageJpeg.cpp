// JPEG decoding from memory with libjpeg(-turbo). libjpeg's default error
// handler ends the process, so errors jump back to ReadJpeg's setjmp point
// instead; ReadJpeg keeps only plain locals and everything it makes lives in
// a JpegDecode owned by its caller. libjpeg writes B, G, R, A rows itself, so
// each row goes straight to its bottom-up place in the one pixel block.
//
// libjpeg goes on past missing or damaged entropy data with a warning and
// fills the rest in, so a hundred bytes could stand for a picture of half a
// gigabyte and seconds of decoding; here such damage fails the decode. Data
// that ends where only the end-of-image marker is missing (old exporters
// leave it out) loses nothing, so it decodes, with a warning for the
// caller. A progressive file may also repeat cheap scans without end: more
// than kMaxScans fail too (real encoders write a dozen or two).
#include "Resource/Image.h"

#include "Platform/Log.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

#include <new>

namespace {

constexpr int kMaxScans = 100;

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
    jmp_buf jump;
    bool dataEnded = false;  // the data ran out where a marker was due
};

// The caller logs the failing file; libjpeg's own texts are only notes.
void OnJpegMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    LogDebug("libjpeg: %s", text);
}

void OnJpegError(j_common_ptr info)
{
    OnJpegMessage(info);
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Level -1 is a warning; the ones about missing or damaged scan data are
// errors. Running out of data is not one by itself: libjpeg then reads an
// end-of-image marker, and when a scan still needed bits it warns again
// that it hit a marker.
void OnJpegWarning(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level == -1 && code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors*>(info->err)->dataEnded = true;
    else if (level == -1 && (code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE))
        OnJpegError(info);
}

// Called while libjpeg reads the scans.
void LimitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        OnJpegError(info);
}

struct JpegDecode {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    bool created = false;
    uint8_t* pixels = nullptr;

    ~JpegDecode()
    {
        delete[] pixels;
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Huffman-coded 8-bit frames with one or three components; CMYK/YCCK and
// arithmetic coding are refused, as are pictures too large to allocate.
bool IsSupported(const jpeg_decompress_struct& info)
{
    return (info.num_components == 1 || info.num_components == 3) && !info.arith_code &&
           info.data_precision == 8 && info.image_width >= 1 && info.image_height >= 1 &&
           info.image_width <= kMaxImageSide && info.image_height <= kMaxImageSide;
}

void ReadRowsBottomUp(jpeg_decompress_struct& info, uint8_t* pixels)
{
    size_t rowSize = size_t(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + rowSize * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
}

bool ReadJpeg(JpegDecode& decode, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize)
{
    jpeg_decompress_struct& info = decode.info;
    info.err = jpeg_std_error(&decode.errors.manager);
    decode.errors.manager.error_exit = OnJpegError;
    decode.errors.manager.output_message = OnJpegMessage;
    decode.errors.manager.emit_message = OnJpegWarning;
    if (setjmp(decode.errors.jump))
        return false;
    jpeg_create_decompress(&info);
    decode.created = true;
    decode.progress.progress_monitor = LimitScans;
    info.progress = &decode.progress;
    jpeg_mem_src(&info, bytes, byteCount);
    jpeg_read_header(&info, TRUE);
    if (!IsSupported(info))
        return false;
    // Before jpeg_start_decompress, which allocates whole-picture buffers
    // for a progressive file.
    if (allowSize && !allowSize(int32_t(info.image_width), int32_t(info.image_height)))
        return false;
    info.out_color_space = JCS_EXT_BGRA;  // alpha bytes come out as 0xFF
    jpeg_start_decompress(&info);
    decode.pixels = new (std::nothrow) uint8_t[size_t(info.output_width) * info.output_height * 4];
    if (!decode.pixels)
        return false;
    ReadRowsBottomUp(info, decode.pixels);
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool DecodeJpeg(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize,
                std::string* warning)
{
    JpegDecode decode;
    if (!ReadJpeg(decode, bytes, byteCount, allowSize))
        return false;
    if (decode.errors.dataEnded && warning)
        *warning = "the JPEG data ends without its end-of-image marker; every row was decoded";
    image.pixels.reset(decode.pixels);
    decode.pixels = nullptr;
    image.width = int32_t(decode.info.output_width);
    image.height = int32_t(decode.info.output_height);
    image.capacity = size_t(image.width) * size_t(image.height) * 4;
    return true;
}
