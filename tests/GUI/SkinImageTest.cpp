/*
 * Checks the embedded skin image byte by byte: first the header fields and footer of a 64x32,
 * 32-bit TGA, then pixels sampled through SkinPixel, which indexes the pixel block after the
 * header. The pixel offsets only mean something once the layout test passes. InRegion lists the
 * only areas allowed to be non-transparent.
 */
#include "GUI/SkinImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Pixel {
    int b, g, r, a;
};

Pixel SkinPixel(int x, int y)
{
    // Rows are 64 pixels of 4 bytes, stored top row first, so pixel (20, 6) starts at header + (6
    // * 64 + 20) * 4 = header + 1616. Bytes come in B, G, R, A order.
    const unsigned char* p = kSkinImage + kSkinHeaderSize + (y * 64 + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool InRegion(int x, int y)
{
    // Three rectangles: the button at x 14–25, rows 0–11; the check boxes at x 28–39, rows 0–23;
    // and a 4x4 patch in the top-right corner.
    return (x >= 14 && x <= 25 && y <= 11) || (x >= 28 && x <= 39 && y <= 23) || (x >= 60 && y <= 3);
}

}  // namespace

TEST(SkinImage, IsA64By32TopLeftTgaWithFooter)
{
    // The 26 extra bytes are the TGA footer, whose last 18 are the signature compared below.
    ASSERT_EQ(kSkinImageSize, kSkinHeaderSize + 64 * 32 * 4 + 26);
    EXPECT_EQ(kSkinImage[2], 2);  // uncompressed true colour
    EXPECT_EQ(kSkinImage[12] | kSkinImage[13] << 8, 64);
    EXPECT_EQ(kSkinImage[14] | kSkinImage[15] << 8, 32);
    EXPECT_EQ(kSkinImage[16], 32);
    // 0x28 is the top-left origin bit (0x20) plus 8 alpha bits, which is why SkinPixel can count
    // rows from the top.
    EXPECT_EQ(kSkinImage[17], 0x28);
    EXPECT_EQ(memcmp(kSkinImage + kSkinImageSize - 18, "TRUEVISION-XFILE.", 18), 0);
}

TEST(SkinImage, RegionsAndTransparentSurroundings)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (!InRegion(x, y)) {
                ASSERT_EQ(SkinPixel(x, y).a, 0) << x << "," << y;
            }
        }
    }

    for (int y = 0; y < 4; ++y)
        for (int x = 60; x < 64; ++x) {
            Pixel p = SkinPixel(x, y);
            EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x << "," << y;
        }

    // Button: opaque dark-grey middle, a darker rim, softened corners.
    Pixel fill = SkinPixel(20, 6);
    EXPECT_NEAR(fill.r, 80, 16);
    EXPECT_EQ(fill.a, 255);
    EXPECT_LT(SkinPixel(14, 6).r, fill.r);
    // A corner alpha strictly between 0 and 255 is what the softened corner means here.
    EXPECT_GT(SkinPixel(14, 0).a, 0);
    EXPECT_LT(SkinPixel(14, 0).a, 255);

    // Check boxes: a grey well with a dark border; the checked one has orange.
    EXPECT_NEAR(SkinPixel(34, 6).r, 77, 10);
    EXPECT_LT(SkinPixel(28, 6).r, 40);
    int orange = 0;
    for (int y = 12; y < 24; ++y)
        for (int x = 28; x < 40; ++x) {
            Pixel p = SkinPixel(x, y);
            orange += p.r > 200 && p.g < 110 && p.b < 60;
        }
    EXPECT_GE(orange, 8);
}
