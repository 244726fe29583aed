/*
 * Frees an image's pixel block and zeroes its size, leaving it empty.
 */
#include "Resource/Image.h"

void Image::Release()
{
    pixels.reset();
    width = 0;
    height = 0;
    capacity = 0;
}
