// Drawing a text panel over a finished frame with the launcher's own means:
// the sprite shader, a sprite batch and the launcher font. Filled rectangles
// and lines of text in screen pixels ((0, 0) top left) are collected between
// Begin and End and drawn in one batch, in the order they were added.
//
// The printable ASCII glyphs are rasterised once, at construction, into one
// luminance texture that also holds a solid cell the rectangles sample; so a
// frame rasterises nothing and uploads only its quads.
#pragma once

#include "GUI/GuiTexture.h"
#include "GUI/SpriteBatch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class OverlayPainter {
public:
    // Colours are premultiplied R, G, B, A, packed with R in the lowest byte.
    static constexpr uint32_t Rgba(int r, int g, int b, int a)
    {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }

    OverlayPainter(RenderContext& context, SpriteShader& shader, float pixelHeight);

    int LineHeight() const { return lineHeight; }
    // The pixels DrawText advances over text.
    float TextWidth(std::string_view text) const;

    // Starts a panel frame on a screen of this size: nothing is kept from
    // the last one.
    void Begin(int screenWidth, int screenHeight);
    void FillRect(float x0, float y0, float x1, float y1, uint32_t colour);
    // One line with its top left at (x, y), cut where a character would pass
    // maxX; characters outside ' ' to '~' show as '?'. The pen's x after it.
    float DrawText(float x, float y, std::string_view text, uint32_t colour, float maxX);
    // Draws everything over the current framebuffer, blended; leaves depth
    // test, culling and blending off.
    void End();

private:
    static constexpr char kFirst = ' ';
    static constexpr char kLast = '~';
    struct Glyph {
        float s0 = 0, s1 = 0;  // the glyph's cell in the texture
        int width = 0;         // the cell in pixels
        float advance = 0;     // pixels to the next glyph
    };

    const Glyph& GlyphOf(char c) const { return glyphs[size_t((c >= kFirst && c <= kLast ? c : '?') - kFirst)]; }

    RenderContext& context;
    SpriteShader& shader;
    SpriteBatch batch;
    std::unique_ptr<GuiTexture> atlas;
    std::array<Glyph, kLast - kFirst + 1> glyphs;
    float solidS = 0;  // the middle of the solid cell
    int lineHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};
