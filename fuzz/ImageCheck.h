// What every decoded picture must satisfy: a positive size within the limit
// and a pixel block that ASan lets us read to its last byte.
#pragma once

#include "Resource/Image.h"

#include <cstdlib>

inline int CheckDecodedImage(const Image& image)
{
    if (image.width <= 0 || image.height <= 0 || uint32_t(image.width) > kMaxImageSide
        || uint32_t(image.height) > kMaxImageSide || !image.pixels)
        abort();
    const size_t bytes = size_t(image.width) * size_t(image.height) * 4;
    unsigned sum = image.pixels[bytes - 1];
    for (size_t i = 0; i < bytes; i += 61)  // a sample is enough to touch every page
        sum += image.pixels[i];
    return sum == 0xFFFFFFFFu;  // keeps the reads from being optimised away
}

// A failed decode leaves nothing behind.
inline void CheckEmptyImage(const Image& image)
{
    if (image.pixels || image.width != 0 || image.height != 0)
        abort();
}
