/*
 * Wraps stb_truetype around font bytes: Init parses them and keeps the vertical metrics, and each
 * other method asks stb_truetype through the stored info, in font units.
 */
#include "GUI/GuiFont.h"

#include "GUI/GuiFontData.h"
#include "Platform/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

bool GuiFont::Init(const unsigned char* data)
{
    valid = stbtt_InitFont(&info, data, 0) != 0;
    if (valid) {
        // The line gap is read only because the call needs somewhere to write it.
        int lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    }
    return valid;
}

const GuiFont& GuiFont::Embedded()
{
    // A function-local static: the parse and any error line happen once, on the first call.
    static const GuiFont font = [] {
        GuiFont f;
        if (!f.Init(kGuiFontData))
            LogError("Cannot read the built-in launcher font (%zu bytes)", kGuiFontDataSize);
        return f;
    }();
    return font;
}

float GuiFont::ScaleForPixelHeight(float pixelHeight) const
{
    return pixelHeight / static_cast<float>(ascent - descent);
}

int GuiFont::GlyphIndex(unsigned char c) const
{
    return stbtt_FindGlyphIndex(&info, c);
}

int GuiFont::Advance(int glyph) const
{
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &leftBearing);
    return advance;
}

void GuiFont::GlyphBox(int glyph, int& x0, int& y0, int& x1, int& y1) const
{
    // A glyph without outline makes the call fail; all zeros then give an empty box.
    if (!stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1))
        x0 = y0 = x1 = y1 = 0;
}

void GuiFont::RasteriseGlyph(int glyph, float scale, float shift, unsigned char* out, int width, int height) const
{
    // The stride is width, so out holds width * height bytes, row after row.
    stbtt_MakeGlyphBitmapSubpixel(&info, out, width, height, width, scale, scale, shift, 0.0f, glyph);
}
