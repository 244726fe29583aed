/*
 * Builds a one-row luminance atlas at construction and turns each panel frame into textured quads.
 * Every glyph from ' ' to '~' gets its own cell, and a 4-pixel cell of full coverage follows the
 * last one. FillRect samples that solid cell and DrawText the glyph cells. End sets a top-left
 * pixel projection and draws the whole batch with premultiplied blending, so Begin must come
 * before a frame's quads and End after them.
 */
#include "GUI/OverlayPainter.h"

#include "GUI/Text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kSolidCellWidth = 4;

}  // namespace

// Each glyph is drawn alone into its own cell, as a one-character caption.
OverlayPainter::OverlayPainter(RenderContext& renderContext, SpriteShader& spriteShader, float pixelHeight)
    : context(renderContext), shader(spriteShader), batch(spriteShader)
{
    const GuiFont& font = GuiFont::Embedded();
    // An unreadable font gives scale 0 and every advance 0, so text takes no width.
    const float scale = font.IsValid() ? font.ScaleForPixelHeight(pixelHeight) : 0;
    int atlasWidth = kSolidCellWidth;
    // This pass only measures, so the atlas width (glyph widths plus the solid cell) is known
    // before the atlas is made.
    for (char c = kFirst; c <= kLast; ++c) {
        const char text[2] = {c, 0};
        Glyph& glyph = glyphs[size_t(c - kFirst)];
        glyph.width = MeasureText(text, pixelHeight).bitmapWidth;
        glyph.advance = font.IsValid() ? font.Advance(font.GlyphIndex(uint8_t(c))) * scale : 0;
        atlasWidth += glyph.width;
    }
    // The empty string's height is the one every cell shares, the atlas's full height.
    lineHeight = MeasureText("", pixelHeight).bitmapHeight;
    atlas = std::make_unique<GuiTexture>(context, atlasWidth, lineHeight, true);

    std::vector<uint8_t> cell;
    int x = 0;
    for (char c = kFirst; c <= kLast; ++c) {
        const char text[2] = {c, 0};
        Glyph& glyph = glyphs[size_t(c - kFirst)];
        cell.assign(size_t(glyph.width) * lineHeight, 0);
        // Each glyph is rendered into a scratch cell of its own width, then copied row by row to
        // column x, because the atlas rows are atlasWidth apart.
        RenderText(text, pixelHeight, cell.data(), glyph.width);
        for (int row = 0; row < lineHeight; ++row)
            std::copy_n(cell.begin() + row * glyph.width, glyph.width, atlas->Pixels() + row * atlasWidth + x);
        // Cell edges as fractions: with atlasWidth 500, a 7-pixel cell at x 100 spans 0.2 to
        // 0.214.
        glyph.s0 = float(x) / float(atlasWidth);
        glyph.s1 = float(x + glyph.width) / float(atlasWidth);
        x += glyph.width;
    }
    for (int row = 0; row < lineHeight; ++row)
        std::fill_n(atlas->Pixels() + row * atlasWidth + x, kSolidCellWidth, 255);
    // The cell's centre stays inside it under nearest filtering: with x 496 and atlasWidth 500,
    // solidS is 498 / 500 = 0.996.
    solidS = (float(x) + kSolidCellWidth / 2.0f) / float(atlasWidth);
    atlas->Upload();
}

void OverlayPainter::Begin(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
    batch.Clear();
}

void OverlayPainter::FillRect(float x0, float y0, float x1, float y1, uint32_t colour)
{
    batch.SetColour(colour);
    batch.AddTexturedRect(x0, y0, x1, y1, 0, solidS, 0.5f, solidS, 0.5f);
}

float OverlayPainter::DrawText(float x, float y, std::string_view text, uint32_t colour, float maxX)
{
    batch.SetColour(colour);
    for (char c : text) {
        const Glyph& glyph = GlyphOf(c);
        // Stops before a character whose advance would pass maxX, so the returned x is where
        // drawing ended.
        if (x + glyph.advance > maxX)
            break;
        // Whole pixels, so the nearest texels are the glyph's own.
        const float left = float(int(x));
        // The quad is the cell's width and lineHeight tall, while the pen moves by the advance,
        // which can differ.
        batch.AddTexturedRect(left, y, left + glyph.width, y + lineHeight, 0, glyph.s0, 0, glyph.s1, 1);
        x += glyph.advance;
    }
    return x;
}

float OverlayPainter::TextWidth(std::string_view text) const
{
    float width = 0;
    for (char c : text)
        width += GlyphOf(c).advance;
    return width;
}

// The pixel projection of the launcher's frames: (0, 0) is the top left.
void OverlayPainter::End()
{
    float projection[16] = {};
    // Maps x 0..W to -1..1 and y 0..H to 1..-1; the translation sits in elements 12 and 13.
    projection[0] = 2.0f / float(screenWidth);
    projection[5] = -2.0f / float(screenHeight);
    projection[10] = -1.0f;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    projection[15] = 1.0f;
    shader.Begin();
    shader.SetMatrix("proj", projection);
    shader.SetInt("texture", 0);
    shader.SetFloat("mono", 1.0f);  // every quad samples coverage: glyphs, or the solid cell
    shader.End();

    glViewport(0, 0, screenWidth, screenHeight);
    // glActiveTexture is a function pointer here and is called only when set.
    if (glActiveTexture)
        glActiveTexture(GL_TEXTURE0);
    context.BindTexture(atlas->Name());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied colours
    glEnable(GL_BLEND);
    batch.Upload();
    batch.Draw();
    glDisable(GL_BLEND);
}
