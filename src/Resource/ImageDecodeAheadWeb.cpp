// The web player has no second thread to decode on (emscripten builds it
// without threads): nothing is decoded ahead, and each image is decoded
// when its texture is loaded, as without a decode ahead.
#include "Resource/ImageDecodeAhead.h"

ImageDecodeAhead::ImageDecodeAhead(uint64_t maxHeldBytes) : maxHeldBytes(maxHeldBytes) {}

ImageDecodeAhead::~ImageDecodeAhead() = default;

void ImageDecodeAhead::Start(const std::string&, const uint8_t*, size_t, bool) {}

bool ImageDecodeAhead::Take(const std::string&, DecodedImage&)
{
    return false;
}

void ImageDecodeAhead::GiveBack(Image) {}

void ImageDecodeAhead::Cancel() {}
