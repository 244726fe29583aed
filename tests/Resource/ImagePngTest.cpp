/*
 * Exercises DecodePng on files that EncodePng builds from PngFixture descriptions. Every colour
 * type and bit depth must arrive as bottom-up BGRA with its transparency applied. Interlacing must
 * not change the pixels, and sides above kMaxImageSide are refused. Damaged files must fail
 * silently and leave the Image empty. The last test uses getrusage to check that a chunk whose
 * declared length exceeds the file is rejected without a large allocation.
 */
#include "Resource/Image.h"

#include "CaptureStdout.h"
#include "Resource/ImageFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <random>

namespace {

std::vector<uint8_t> Pixels(const Image& image)
{
    // The cast to size_t comes before the multiplication, so width * height * 4 is computed
    // without int overflow.
    return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height * 4);
}

PngFixture RedOverBlue()
{
    PngFixture f;
    f.height = 2;
    // Raw 8-bit RGB rows with one pixel per row: red on top, blue below.
    f.rows = {0xFF, 0, 0, 0, 0, 0xFF};
    return f;
}

}  // namespace

TEST(DecodePng, EveryColourTypeArrivesAsBottomUpBgra)
{
    struct Case {
        const char* name;
        PngFixture file;
        std::vector<uint8_t> expected;  // B, G, R, A, bottom row first
    };
    PngFixture palette;
    palette.width = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.rows = {0, 1, 2};
    // Indices 0, 1 and 2 map to red, green and blue. The two tRNS values make red fully
    // transparent and green opaque.
    palette.palette = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}};
    palette.paletteAlpha = {0, 0xFF};  // the third entry has none: opaque

    PngFixture grey16;
    grey16.width = 3;
    grey16.colorType = PNG_COLOR_TYPE_GRAY;
    grey16.bitDepth = 16;
    // The samples are 0x1234, 0xABCD and 0xFFFF; only their high bytes 12, AB and FF survive into
    // the expected output.
    grey16.rows = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF};

    PngFixture grey2;  // values 0..3 scale to 0, 0x55, 0xAA, 0xFF; 1 is transparent
    grey2.width = 4;
    grey2.colorType = PNG_COLOR_TYPE_GRAY;
    grey2.bitDepth = 2;
    // The four 2-bit samples, read from the most significant bits down, are 0, 1, 2 and 3.
    grey2.rows = {0b00011011};
    grey2.hasTransparentColor = true;
    grey2.transparentColor.gray = 1;

    PngFixture greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Two (grey, alpha) pairs: grey 40 with alpha 80, and grey C0 fully transparent.
    greyAlpha.rows = {0x40, 0x80, 0xC0, 0x00};

    PngFixture rgba16;
    rgba16.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba16.bitDepth = 16;
    // A single pixel with samples 1122, 3344, 5566 and 7788. The high bytes, reordered to B, G, R,
    // A, give 55, 33, 11, 77.
    rgba16.rows = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

    PngFixture rgbKey;
    rgbKey.width = 2;
    // Only the first pixel (1,2,3) equals the key, so it gets alpha 0; the second (1,2,4) stays
    // opaque.
    rgbKey.rows = {1, 2, 3, 1, 2, 4};
    rgbKey.hasTransparentColor = true;
    rgbKey.transparentColor.red = 1;
    rgbKey.transparentColor.green = 2;
    rgbKey.transparentColor.blue = 3;

    // Every case here is a single row, so bottom-up order changes nothing; only RedOverBlue has
    // its rows swapped.
    const Case cases[] = {
        {"RGB 8, red over blue", RedOverBlue(), {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF}},
        {"palette with tRNS", palette, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0xFF}},
        {"grey 16", grey16, {0x12, 0x12, 0x12, 0xFF, 0xAB, 0xAB, 0xAB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"grey 2 with tRNS",
         grey2,
         {0, 0, 0, 0xFF, 0x55, 0x55, 0x55, 0, 0xAA, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"grey and alpha 8", greyAlpha, {0x40, 0x40, 0x40, 0x80, 0xC0, 0xC0, 0xC0, 0}},
        {"RGBA 16", rgba16, {0x55, 0x33, 0x11, 0x77}},
        {"RGB 8 with tRNS", rgbKey, {3, 2, 1, 0, 4, 2, 1, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = EncodePng(c.file);
        Image image;
        ASSERT_TRUE(DecodePng(image, file.data(), file.size()));
        // The fixture sides are unsigned, while Image uses int32_t.
        EXPECT_EQ(image.width, int32_t(c.file.width));
        EXPECT_EQ(image.height, int32_t(c.file.height));
        EXPECT_EQ(Pixels(image), c.expected);
    }
}

TEST(DecodePng, InterlacedFileGivesTheSamePixels)
{
    PngFixture plain;
    // Odd sides leave partial 8 x 8 interlace blocks at the right and bottom edges.
    plain.width = 9;
    plain.height = 7;
    for (uint32_t i = 0; i < plain.width * plain.height * 3; ++i)
        plain.rows.push_back(uint8_t(i * 37));
    PngFixture interlaced = plain;
    interlaced.interlaced = true;

    std::vector<uint8_t> plainFile = EncodePng(plain);
    std::vector<uint8_t> interlacedFile = EncodePng(interlaced);
    Image expected, image;
    ASSERT_TRUE(DecodePng(expected, plainFile.data(), plainFile.size()));
    // Only the interlaced decode is captured; it must print nothing.
    CaptureStdout out;
    ASSERT_TRUE(DecodePng(image, interlacedFile.data(), interlacedFile.size()));
    EXPECT_EQ(Pixels(image), Pixels(expected));
    EXPECT_EQ(out.Finish(), "");
}

TEST(DecodePng, SidesUpToTheLimitAreDecodedLargerOnesRefused)
{
    struct {
        uint32_t width, height;
        bool accepted;
    } cases[] = {
        {kMaxImageSide, 1, true},
        {kMaxImageSide + 1, 1, false},
        {1, kMaxImageSide + 1, false},
    };
    for (const auto& c : cases) {
        PngFixture f;
        f.width = c.width;
        f.height = c.height;
        f.colorType = PNG_COLOR_TYPE_GRAY;
        f.bitDepth = 1;
        // Each 1-bit row takes (width + 7) / 8 bytes; a width of 9, for example, gives 2 bytes.
        f.rows.assign((c.width + 7) / 8 * c.height, 0xFF);
        std::vector<uint8_t> file = EncodePng(f);
        Image image;
        EXPECT_EQ(DecodePng(image, file.data(), file.size()), c.accepted) << c.width << "x" << c.height;
        // A refused file leaves the fresh Image's width at 0.
        EXPECT_EQ(image.width, c.accepted ? int32_t(c.width) : 0);
    }
}

TEST(DecodePng, DamagedFilesFailQuietlyAndLeaveTheImageEmpty)
{
    std::vector<uint8_t> good = EncodePng(RedOverBlue());
    std::vector<std::vector<uint8_t>> damaged;
    for (size_t n = 0; n < good.size(); ++n)  // every cut, the last byte of IEND's CRC included
        damaged.emplace_back(good.begin(), good.begin() + n);
    std::vector<uint8_t> badCrc = good;
    // IEND takes the last 12 bytes, so offset -20 lies before it.
    badCrc[good.size() - 20] ^= 0x01;  // inside the IDAT chunk
    damaged.push_back(badCrc);
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        // Keeping the 8-byte signature lets the noise get past the signature check and into chunk
        // parsing.
        std::vector<uint8_t> noise(good.begin(), good.begin() + 8);  // a valid signature
        for (int k = 0; k < 200; ++k)
            noise.push_back(uint8_t(random()));
        damaged.push_back(noise);
    }

    CaptureStdout out;
    for (size_t i = 0; i < damaged.size(); ++i) {
        Image image;
        // The good file is decoded into the same Image first, so the failure that follows must
        // clear a filled image rather than merely leave an empty one untouched.
        ASSERT_TRUE(DecodePng(image, good.data(), good.size()));
        EXPECT_FALSE(DecodePng(image, damaged[i].data(), damaged[i].size())) << "case " << i;
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
    EXPECT_EQ(out.Finish(), "");
}

// A chunk header may claim up to 2 GiB; libpng allocates and zero-fills a
// buffer of that size before it finds the file too short. A chunk longer
// than the whole file is refused before anything is allocated.
TEST(DecodePng, ChunkLongerThanTheFileIsRefusedWithoutAllocatingIt)
{
    std::vector<uint8_t> good = EncodePng(RedOverBlue());
    // 8 signature bytes plus the 25-byte IHDR chunk (4 length, 4 type, 13 data, 4 CRC) make 33.
    std::vector<uint8_t> file(good.begin(), good.begin() + 33);  // signature and IHDR
    // A chunk length, the tEXt type and a short keyword; no data follows the keyword.
    const uint8_t hugeText[] = {0x5d, 0x00, 0x00, 0x19, 't', 'E', 'X', 't', 'S', 'o', 'f', 't'};
    file.insert(file.end(), std::begin(hugeText), std::end(hugeText));

    // ru_maxrss is a peak that only grows, so the difference bounds the largest new memory use
    // during the decode. The 64 * 1024 KiB allowed is 64 MiB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    Image image;
    EXPECT_FALSE(DecodePng(image, file.data(), file.size()));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak resident KiB grew by this much";
}
