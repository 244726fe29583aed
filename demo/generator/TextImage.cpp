/*
 * Rasterises lines of text with stb_truetype into an in-memory PNG whose pixels are white and
 * whose alpha is glyph coverage. RenderTextPng loads the font and stacks the lines, centred
 * vertically. DrawLine adds each line's coverage into a float alpha plane, centred horizontally
 * using LineWidth. The plane is then packed into RGBA and encoded through AppendBytes.
 */
#include "TextImage.h"

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace DemoGen {
namespace {

void AppendBytes(void* context, void* data, int size)
{
    // stbi_write_png_to_func calls this with chunks of encoded PNG, and context is the output
    // string.
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

float LineWidth(const stbtt_fontinfo& font, const std::string& text, float scale)
{
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each char is used as its codepoint; the width is the scaled advances plus kerning
        // between neighbours.
        stbtt_GetCodepointHMetrics(&font, text[i], &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size())
            width += scale * stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1]);
    }
    return width;
}

// Coverage of one line added into the alpha plane, baseline at y.
void DrawLine(const stbtt_fontinfo& font, const TextLine& line, float baseline, int width, int height,
              std::vector<float>& alpha)
{
    float scale = stbtt_ScaleForPixelHeight(&font, line.pixelHeight);
    float x = 0.5f * (width - LineWidth(font, line.text, scale));
    for (size_t i = 0; i < line.text.size(); ++i) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font, line.text[i], scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(size_t(w) * h);
            stbtt_MakeCodepointBitmap(&font, glyph.data(), w, h, w, scale, scale, line.text[i]);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx) {
                    // The pen x stays fractional and is rounded for each glyph; y0 is negative
                    // above the baseline.
                    int px = int(std::lround(x)) + x0 + gx, py = int(std::lround(baseline)) + y0 + gy;
                    if (px >= 0 && px < width && py >= 0 && py < height) {
                        float& a = alpha[size_t(py) * width + px];
                        // Coverage adds up, scaled by brightness, and clamps at 1 where glyphs
                        // overlap.
                        a = std::min(1.0f, a + glyph[size_t(gy) * w + gx] / 255.0f * line.brightness);
                    }
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, line.text[i], &advance, &bearing);
        x += advance * scale;
        if (i + 1 < line.text.size())
            x += scale * stbtt_GetCodepointKernAdvance(&font, line.text[i], line.text[i + 1]);
    }
}

}  // namespace

std::string RenderTextPng(const std::string& fontPath, const std::vector<TextLine>& lines, int width, int height)
{
    std::ifstream in(fontPath, std::ios::binary);
    std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stbtt_fontinfo font;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // A missing or invalid font gives an empty string. data must outlive font, which keeps
    // pointers into it.
    if (data.empty() || !stbtt_InitFont(&font, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)))
        return {};
    float total = 0;
    for (const TextLine& line : lines)
        total += line.pixelHeight * 1.25f;
    std::vector<float> alpha(size_t(width) * height, 0.0f);
    // Each line takes 1.25 × its pixel height and the block is centred. E.g. two 40 px lines in
    // 256 px give a total of 100, a start of 78, and baselines at 118 and 168.
    float y = 0.5f * (height - total);
    for (const TextLine& line : lines) {
        DrawLine(font, line, y + line.pixelHeight, width, height, alpha);
        y += line.pixelHeight * 1.25f;
    }
    // The colour channels stay 255, so only alpha carries the text.
    std::vector<unsigned char> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        rgba[4 * i + 3] = (unsigned char)std::lround(alpha[i] * 255);
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

}  // namespace DemoGen
