// A decoded picture in memory, and the two decoders that make one from the
// bytes of a PNG or JPEG file. Which decoder to use is the caller's choice;
// the decoders only report success, the caller logs the file name on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Pixels are 8-bit B, G, R, A (R, G, B, A in the web player, whose WebGL2
// takes no BGRA); rows of width * 4 bytes without padding,
// stored bottom-up (the first row in memory is the bottom row of the
// picture). Alpha is 255 wherever the file carries no transparency.
struct Image {
    std::unique_ptr<uint8_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    size_t capacity = 0;  // bytes the pixel block holds, at least width * height * 4

    // Frees the pixels; width, height and capacity become 0.
    void Release();
};

// Neither side of a decoded picture may exceed this, so width * height * 4
// always fits and a damaged header cannot ask for an absurd allocation.
constexpr uint32_t kMaxImageSide = 16384;

// Asked by a decoder with the picture's size as its header states it, before
// any pixel is allocated; false refuses the picture and the decode fails. The
// caller decides what a picture may cost (see TextureCache).
using ImageSizeCheck = std::function<bool(int32_t width, int32_t height)>;

// Releases the image first, keeping its pixel block for the new picture
// when it is large enough (a decoder fed the blocks of pictures it decoded
// before touches no fresh memory); false (image empty) when the bytes are
// not a complete, valid PNG, the picture is larger than kMaxImageSide or
// allowSize refuses it.
bool DecodePng(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize = nullptr);

// Baseline, extended sequential and progressive Huffman-coded JPEG with 8-bit
// samples, greyscale or three-component colour. False on anything else, on a
// decoding error, an oversized picture or one allowSize refuses; the image is
// then left as it was. Data that lacks only its end-of-image marker decodes,
// and `warning` (when given) receives a note for the caller to log with the
// file's name.
bool DecodeJpeg(Image& image, const uint8_t* bytes, size_t byteCount, const ImageSizeCheck& allowSize = nullptr,
                std::string* warning = nullptr);
