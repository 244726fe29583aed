#include "GUI/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

struct MeasureCase {
    const char* text;
    int textWidth;
    int bitmapWidth;
};

// Renders text at its measured size into a buffer with guard bytes on both
// sides, so any write outside the bitmap shows.
struct GuardedBitmap {
    static constexpr int kGuard = 256;
    static constexpr uint8_t kGuardValue = 0xA5;
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;

    GuardedBitmap(int w, int h) : bytes(w * h + 2 * kGuard, kGuardValue), width(w), height(h)
    {
        std::fill(Pixels(), Pixels() + w * h, 0);
    }
    uint8_t* Pixels() { return bytes.data() + kGuard; }
    uint8_t At(int x, int y) { return Pixels()[y * width + x]; }
    bool GuardsIntact() const
    {
        auto intact = [](auto first, auto last) {
            return std::all_of(first, last, [](uint8_t b) { return b == kGuardValue; });
        };
        return intact(bytes.begin(), bytes.begin() + kGuard) && intact(bytes.end() - kGuard, bytes.end());
    }
    int ColumnSum(int x)
    {
        int sum = 0;
        for (int y = 0; y < height; ++y)
            sum += At(x, y);
        return sum;
    }
};

GuardedBitmap Render(const char* text, float pixelHeight, int width = 0)
{
    TextSize size = MeasureText(text, pixelHeight);
    GuardedBitmap bitmap(width ? width : size.bitmapWidth, size.bitmapHeight);
    RenderText(text, pixelHeight, bitmap.Pixels(), bitmap.width);
    return bitmap;
}

}  // namespace

// Figures of the built-in M+ 1 Medium at the launcher's 16 pixels.
TEST(Text, MeasuresTheLauncherStringsWithTheBuiltInFont)
{
    const MeasureCase cases[] = {
        {"Exit", 21, 28},       {"Demo!!", 37, 44},    {"Fullscreen mode", 87, 92},
        {"Window mode", 74, 80}, {"Tessaline", 49, 56}, {"", 0, 8},
    };
    for (const MeasureCase& c : cases) {
        TextSize size = MeasureText(c.text, 16.0f);
        EXPECT_EQ(size.textWidth, c.textWidth) << c.text;
        EXPECT_EQ(size.bitmapWidth, c.bitmapWidth) << c.text;
        EXPECT_EQ(size.bitmapHeight, 16) << c.text;
    }
}

TEST(Text, BitmapHeightIsAtLeastFour)
{
    EXPECT_EQ(MeasureText("Exit", 3.0f).bitmapHeight, 4);
    EXPECT_EQ(MeasureText("Exit", 20.9f).bitmapHeight, 20);
}

// The text arithmetic on another face of the family, M+ 1c medium, when
// that file is at hand: its own figures, exactly.
TEST(Text, MeasuresTheMPlus1cMediumFace)
{
    std::ifstream file(ASTER_SHARED_DIR "/fonts/mplus-1c-medium.ttf", std::ios::binary);
    if (!file)
        GTEST_SKIP() << "mplus-1c-medium.ttf not available";
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    GuiFont font;
    ASSERT_TRUE(font.Init(data.data()));
    EXPECT_FLOAT_EQ(font.ScaleForPixelHeight(16.0f), 16.0f / 1395.0f);

    const MeasureCase cases[] = {{"Exit", 22, 28}, {"Demo!!", 37, 44}, {"Fullscreen mode", 87, 92}, {"", 0, 8}};
    for (const MeasureCase& c : cases) {
        TextSize size = MeasureText(c.text, 16.0f, font);
        EXPECT_EQ(size.textWidth, c.textWidth) << c.text;
        EXPECT_EQ(size.bitmapWidth, c.bitmapWidth) << c.text;
        EXPECT_EQ(size.bitmapHeight, 16) << c.text;
    }
}

TEST(Text, DrawsGlyphsOnTheBaselineInsideTheBitmap)
{
    GuardedBitmap bitmap = Render("Exit", 16.0f);
    EXPECT_TRUE(bitmap.GuardsIntact());
    // Caps are 730 units, about 8 pixels, over the baseline at row 12; the
    // anti-aliased bottom edge touches row 12 itself.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            (y >= 3 && y <= 12 ? inside : outside) += bitmap.At(x, y);
    EXPECT_GT(inside, 20 * 255);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(bitmap.ColumnSum(1), 0) << "the E's stem starts near the left edge";
    for (int x = 21 + 1; x < bitmap.width; ++x)
        EXPECT_EQ(bitmap.ColumnSum(x), 0) << "column " << x << " lies past the text";
}

TEST(Text, EmptyStringDrawsNothing)
{
    GuardedBitmap bitmap = Render("", 16.0f);
    EXPECT_TRUE(bitmap.GuardsIntact());
    EXPECT_EQ(std::accumulate(bitmap.Pixels(), bitmap.Pixels() + 8 * 16, 0), 0);
}

TEST(Text, StopsAtTheCharacterThatWouldPassTheRightEdge)
{
    // "WWWW" advances about 8 pixels a letter: in 12 columns only one fits.
    GuardedBitmap narrow = Render("WWWW", 16.0f, 12);
    GuardedBitmap single = Render("W", 16.0f, 12);
    EXPECT_TRUE(narrow.GuardsIntact());
    EXPECT_EQ(narrow.bytes, single.bytes);
}

TEST(Text, ClipsGlyphsTallerThanTheBitmap)
{
    // At 2 pixels the caps reach above row 0 and the bitmap is still 4 high.
    GuardedBitmap tiny = Render("HHH", 2.0f);
    EXPECT_EQ(tiny.height, 4);
    EXPECT_TRUE(tiny.GuardsIntact());
    // At 40 pixels the descenders of "gjpqy" and the accents of "ÅÉ" reach
    // the bitmap's last and first rows; nothing may land outside.
    GuardedBitmap large = Render("\xC5\xC9gjpqy|", 40.0f);
    EXPECT_TRUE(large.GuardsIntact());
}

TEST(Text, BytesAreLatin1CodePoints)
{
    // 0xE9 is one glyph (e acute); the UTF-8 form is two bytes, two glyphs.
    EXPECT_NE(GuiFont::Embedded().GlyphIndex(0xE9), 0);
    EXPECT_LT(MeasureText("\xE9", 16.0f).textWidth, MeasureText("\xC3\xA9", 16.0f).textWidth);
}

TEST(Text, AnUnreadableFontMeasuresEverythingAsEmpty)
{
    const unsigned char notAFont[64] = {'n', 'o', 'p', 'e'};
    GuiFont font;
    EXPECT_FALSE(font.Init(notAFont));
    TextSize size = MeasureText("Exit", 16.0f, font);
    EXPECT_EQ(size.textWidth, 0);
    EXPECT_EQ(size.bitmapWidth, 8);
    uint8_t bitmap[8 * 16] = {};
    RenderText("Exit", 16.0f, bitmap, 8, font);
    EXPECT_EQ(std::accumulate(bitmap, bitmap + sizeof(bitmap), 0), 0);
}
