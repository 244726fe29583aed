// A 2D texture of 8-bit B, G, R, A pixels for scene materials, and the 4 x 4
// default texture. It owns its GL texture; binding for drawing is the draw
// list's business (through Name()).
#pragma once

#include "Gfx/GLExtensions.h"

#include <cstdint>

class RenderContext;

class Texture {
public:
    // Empty: no GL texture, size 0 x 0.
    explicit Texture(RenderContext& context);
    // Storage of the given size at once; the default texture is 4 x 4 and
    // its owner fills it (white).
    Texture(RenderContext& context, int32_t width, int32_t height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // pixels: width * height * 4 bytes, B, G, R, A (R, G, B, A on the web), bottom row first, no
    // padding (the layout of Image). A texture that already has storage keeps
    // its size and reads pixels of that size; the given size only matters for
    // the first upload. The previous 2D binding is restored. Always true.
    bool Upload(const uint8_t* pixels, int32_t width, int32_t height);

    // A new size drops the GL texture and creates storage of that size;
    // the same size does nothing.
    void Resize(int32_t width, int32_t height);

    // Creates the GL texture with undefined contents, linear filtering and
    // clamped edges, when there is none yet.
    void CreateStorage();

    GLuint Name() const { return name; }  // 0 while there is no GL texture
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

private:
    // The GL texture of the current size, filled from pixels (null: undefined).
    void CreateTexture(const uint8_t* pixels);

    RenderContext& context;
    GLuint name = 0;
    int32_t width = 0;
    int32_t height = 0;
};
