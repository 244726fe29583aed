// Lines of text rasterised with a TrueType/OpenType font into a PNG: white
// letters whose alpha is their coverage, for the title and credits cards.
#pragma once

#include <string>
#include <vector>

namespace DemoGen {

struct TextLine {
    std::string text;  // ASCII
    float pixelHeight;
    float brightness = 1;  // 0..1, multiplies the letters' colour
};

// A width x height PNG with the lines centred one under the other, or
// empty text when the font cannot be read.
std::string RenderTextPng(const std::string& fontPath, const std::vector<TextLine>& lines, int width, int height);

}  // namespace DemoGen
