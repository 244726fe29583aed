// PNG bytes through DecodePng.
#include "FuzzQuiet.h"
#include "ImageCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image image;
    if (DecodePng(image, data, size))
        return CheckDecodedImage(image);
    // A failed decode must leave the image as constructed; CheckEmptyImage aborts if pixels or a
    // size remain.
    CheckEmptyImage(image);
    return 0;
}
