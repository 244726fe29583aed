/*
 * Lays out one line by summing glyph advances scaled to the pixel height. MeasureText only sizes
 * the bitmap, while RenderText rasterises each glyph into a scratch buffer and copies it into the
 * caller's bitmap, hanging below a baseline set by the ascent.
 */
#include "GUI/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int BitmapHeightFor(float pixelHeight)
{
    // Truncates and keeps at least 4 rows: 13.7 gives 13, and 2.5 gives 4.
    return std::max(static_cast<int>(pixelHeight), 4);
}

struct GlyphRect {
    int x0, y0, x1, y1;  // pixels, relative to the pen on the baseline
};

GlyphRect GlyphRectAt(const GuiFont& font, int glyph, float scale, float shift)
{
    int x0, y0, x1, y1;
    font.GlyphBox(glyph, x0, y0, x1, y1);
    // Font boxes have y growing upward and bitmap rows growing downward, so y is negated and the
    // ends swapped, with floor and ceil keeping the scaled outline inside. A box from y = -200 to
    // 700 at scale 0.01 becomes rows -7 to 2.
    return {static_cast<int>(std::floor(x0 * scale + shift)), -static_cast<int>(std::ceil(y1 * scale)),
            static_cast<int>(std::ceil(x1 * scale + shift)), -static_cast<int>(std::floor(y0 * scale))};
}

// Copies a rasterised glyph of w x h pixels to (left, top) of the bitmap,
// replacing what is there and dropping what falls outside.
void BlitClipped(const std::vector<uint8_t>& glyph, int w, int h, int left, int top,
                 uint8_t* bitmap, int bitmapWidth, int bitmapHeight)
{
    int firstX = std::max(0, -left);
    int lastX = std::min(w, bitmapWidth - left);
    for (int row = std::max(0, -top); row < h && top + row < bitmapHeight; ++row) {
        if (firstX < lastX)
            std::copy(glyph.begin() + row * w + firstX, glyph.begin() + row * w + lastX,
                      bitmap + (top + row) * bitmapWidth + left + firstX);
    }
}

}  // namespace

TextSize MeasureText(const char* text, float pixelHeight, const GuiFont& font)
{
    if (!font.IsValid())
        text = "";
    const float scale = font.ScaleForPixelHeight(pixelHeight);
    float sum = 0.0f;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        sum += font.Advance(font.GlyphIndex(*c)) * scale;

    TextSize size;
    size.textWidth = static_cast<int>(sum);
    // Rounds up to a multiple of 4, keeps at least 4, then adds 4 columns: a width of 37 gives 44,
    // and empty text gives 8.
    size.bitmapWidth = std::max((size.textWidth + 3) / 4 * 4, 4) + 4;
    size.bitmapHeight = BitmapHeightFor(pixelHeight);
    return size;
}

void RenderText(const char* text, float pixelHeight, uint8_t* bitmap, int bitmapWidth, const GuiFont& font)
{
    if (!font.IsValid())
        return;
    const float scale = font.ScaleForPixelHeight(pixelHeight);
    const int bitmapHeight = BitmapHeightFor(pixelHeight);
    const int baseline = static_cast<int>(font.Ascent() * scale);
    std::vector<uint8_t> scratch;
    float xpos = 0.0f;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        const int glyph = font.GlyphIndex(*c);
        // The pen's fraction of a pixel is passed to the raster, so glyphs keep subpixel spacing
        // while landing on whole pixels.
        const float shift = xpos - std::floor(xpos);
        const GlyphRect r = GlyphRectAt(font, glyph, scale, shift);
        const float next = xpos + font.Advance(glyph) * scale;
        if (next > static_cast<float>(bitmapWidth))
            break;
        const int w = r.x1 - r.x0;
        const int h = r.y1 - r.y0;
        // A glyph with an empty box is not rasterised but still moves the pen.
        if (w > 0 && h > 0) {
            scratch.assign(static_cast<size_t>(w) * h, 0);
            font.RasteriseGlyph(glyph, scale, shift, scratch.data(), w, h);
            BlitClipped(scratch, w, h, static_cast<int>(xpos) + r.x0, baseline + r.y0, bitmap, bitmapWidth,
                        bitmapHeight);
        }
        xpos = next;
    }
}
