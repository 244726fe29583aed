// JPEG bytes through DecodeJpeg.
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
    if (DecodeJpeg(image, data, size))
        return CheckDecodedImage(image);
    CheckEmptyImage(image);  // the image was empty, and a failure leaves it as it was
    return 0;
}
