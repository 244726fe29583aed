// A pixel buffer in memory and its GL texture: one byte per pixel
// (luminance) or four bytes B, G, R, A. Rows in memory order become texture
// rows 0, 1, ...; nearest filtering, clamped at the edges.
#pragma once

#include "Gfx/RenderContext.h"

#include <cstdint>
#include <memory>
#include <vector>

class GuiTexture {
public:
    // The pixels start at 0; no GL texture exists before the first Upload.
    GuiTexture(RenderContext& context, int width, int height, bool luminance);
    ~GuiTexture();
    GuiTexture(const GuiTexture&) = delete;
    GuiTexture& operator=(const GuiTexture&) = delete;

    // Sends the pixel buffer to GL, creating the texture the first time.
    void Upload();

    uint8_t* Pixels() { return pixels.data(); }
    int Width() const { return width; }
    int Height() const { return height; }
    bool IsLuminance() const { return luminance; }
    GLuint Name() const { return name; }  // 0 until the first Upload

private:
    RenderContext& renderContext;
    bool luminance;
    int width;
    int height;
    std::vector<uint8_t> pixels;
    GLuint name = 0;
};

// The skin texture: the built-in SkinImage, bottom row first, uploaded.
std::unique_ptr<GuiTexture> CreateSkinTexture(RenderContext& context);
