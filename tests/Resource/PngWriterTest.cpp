// PNG files as a capture writes them: every level gives back the exact
// pixels, whichever way it filters the rows.
#include "Resource/Image.h"
#include "Resource/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

TEST(WritePngFile, EveryLevelGivesBackThePixels)
{
    constexpr int kWidth = 37, kHeight = 23;  // odd sizes: no row lines up with anything
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    std::mt19937 random(7);
    for (size_t i = 0; i < rgb.size(); ++i)  // a gradient with noise, which every filter meets
        rgb[i] = uint8_t(i / 3 % kWidth * 6 + random() % 9);
    const std::string path = testing::TempDir() + "aster-png-writer.png";
    for (int level : {0, kFastPngLevel, 6, kMaxPngLevel}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(WritePngFile(path, rgb.data(), kWidth, kHeight, level));
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Image image;
        ASSERT_TRUE(DecodePng(image, bytes.data(), bytes.size()));
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* in = &rgb[(size_t(y) * kWidth + x) * 3];
                const uint8_t* out = &image.pixels[(size_t(kHeight - 1 - y) * kWidth + x) * 4];  // BGRA, bottom-up
                ASSERT_EQ(out[2], in[0]) << x << "," << y;
                ASSERT_EQ(out[1], in[1]) << x << "," << y;
                ASSERT_EQ(out[0], in[2]) << x << "," << y;
            }
    }
    std::remove(path.c_str());
}
