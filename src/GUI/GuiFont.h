// The launcher font: stb_truetype's record over font data that outlives it.
// The built-in font (GuiFontData.h) is parsed once, on first use, and kept
// until exit; tests may parse another file's bytes the same way.
#pragma once

#include <stb/stb_truetype.h>

class GuiFont {
public:
    // Parses the font at offset 0 of data; false when it is not a font.
    bool Init(const unsigned char* data);

    // The built-in font; an unreadable one logs once and draws nothing.
    static const GuiFont& Embedded();

    bool IsValid() const { return valid; }
    // pixel height / (ascent - descent), from the horizontal header.
    float ScaleForPixelHeight(float pixelHeight) const;
    int Ascent() const { return ascent; }
    int GlyphIndex(unsigned char c) const;
    int Advance(int glyph) const;  // font units
    // Bounding box in font units; all 0 for a glyph without outline.
    void GlyphBox(int glyph, int& x0, int& y0, int& x1, int& y1) const;
    // Rasterises a glyph's coverage into its box at the given scale and
    // horizontal sub-pixel shift (stbtt_MakeGlyphBitmapSubpixel).
    void RasteriseGlyph(int glyph, float scale, float shift, unsigned char* out, int width, int height) const;

private:
    stbtt_fontinfo info{};
    bool valid = false;
    int ascent = 0;
    int descent = 0;
};
