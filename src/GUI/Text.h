// Measuring and rasterising one line of caption text. Each byte is one
// ISO 8859-1 code point; there is no kerning and no line breaking. Bitmaps
// hold one byte of coverage per pixel, rows top to bottom, and their width
// is always a multiple of 4 so they upload as luminance textures as they are.
// With a font that could not be read every text measures and draws as empty.
#pragma once

#include "GUI/GuiFont.h"

#include <cstdint>

struct TextSize {
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int textWidth = 0;  // the summed advances, truncated
};

TextSize MeasureText(const char* text, float pixelHeight, const GuiFont& font = GuiFont::Embedded());

// Draws into a bitmap the caller allocated with MeasureText's size and filled
// with 0. Glyphs are clipped to the bitmap; a glyph whose advance would end
// past the right edge stops the line.
void RenderText(const char* text, float pixelHeight, uint8_t* bitmap, int bitmapWidth,
                const GuiFont& font = GuiFont::Embedded());
