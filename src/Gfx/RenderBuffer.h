// A named off-screen render target declared by the demo description: a
// framebuffer object with a colour and a depth texture, created at once and
// kept until the demo is torn down. Its textures may be made smaller than
// declared (--dev's preview scale); the demo and its script still see the
// declared size.
#pragma once

#include "Gfx/FrameBufferObject.h"

#include <cstdint>
#include <memory>
#include <string>

class RenderContext;

class RenderBuffer {
public:
    // Format names as the demo description spells them (see ColorFormatNamed
    // and DepthFormatNamed). A framebuffer that cannot be completed is kept:
    // binding it as a target then reports the error. The textures are made
    // at the declared size divided by scale (ScaledSide).
    RenderBuffer(RenderContext& context, std::string name, const std::string& colorFormat,
                 const std::string& depthFormat, int32_t width, int32_t height, int scale = 1);

    const std::string& Name() const { return name; }
    // As declared, for the web export.
    const std::string& ColorFormat() const { return colorFormat; }
    const std::string& DepthFormat() const { return depthFormat; }
    // As declared; the textures' size is FrameBuffer()'s.
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    uint64_t Bytes() const { return bytes; }  // RenderBufferBytes of its formats and declared size

    // Makes the textures again at the declared size divided by scale, when
    // that is not their size already; what they held is gone.
    void SetScale(int scale);

    void BindTarget() { frameBuffer->BindTarget(); }
    void BindColorTexture(int unit) { frameBuffer->BindColorTexture(unit); }
    void BindDepthTexture(int unit) { frameBuffer->BindDepthTexture(unit); }
    // Colour on `unit`, depth on `unit + 1`, then unit 0 active again for
    // the materials' textures.
    void BindTextures(int unit);

    // Frame execution restores the previous target through UnbindTarget.
    FrameBufferObject& FrameBuffer() { return *frameBuffer; }

private:
    std::unique_ptr<FrameBufferObject> MakeFrameBuffer(int scale) const;

    RenderContext& context;
    std::string name;
    std::string colorFormat;
    std::string depthFormat;
    int32_t width;
    int32_t height;
    uint64_t bytes;
    std::unique_ptr<FrameBufferObject> frameBuffer;
};

// The GPU memory a render buffer of these formats and size takes, for the
// demo's resource budget before it is made: the colour texture at its
// format's bits per pixel, the depth texture at 2 bytes a pixel for "D16"
// and 4 for the others (drivers keep 24-bit depth in 32 bits).
// A side of a target drawn at 1/scale of its size: rounded up, so a side
// of a pixel or more never drops to none.
int32_t ScaledSide(int32_t side, int scale);

uint64_t RenderBufferBytes(const std::string& colorFormat, const std::string& depthFormat, int32_t width,
                           int32_t height);
