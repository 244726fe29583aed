/*
 * Builds a render target's framebuffer object at its declared size divided by a scale, and
 * rebuilds it only when the scaled sides change. The byte estimate uses the declared size, so it
 * never follows the scale.
 */
#include "Gfx/RenderBuffer.h"

#include "Gfx/GLExtensions.h"

#include <algorithm>
#include <utility>

RenderBuffer::RenderBuffer(RenderContext& context, std::string name, const std::string& colorFormat,
                           const std::string& depthFormat, int32_t width, int32_t height, int scale)
    : context(context), name(std::move(name)), colorFormat(colorFormat), depthFormat(depthFormat), width(width),
      height(height), bytes(RenderBufferBytes(colorFormat, depthFormat, width, height)),
      frameBuffer(MakeFrameBuffer(scale))
{
}

std::unique_ptr<FrameBufferObject> RenderBuffer::MakeFrameBuffer(int scale) const
{
    auto made = std::make_unique<FrameBufferObject>(context, ScaledSide(width, scale), ScaledSide(height, scale),
                                                    ColorFormatNamed(colorFormat), DepthFormatNamed(depthFormat));
    made->CreateFrameBuffer();  // failures are reported when the target is bound
    return made;
}

void RenderBuffer::SetScale(int scale)
{
    // Comparing scaled sides, not scales, can keep the textures: a 4-pixel side gives (4 + 1) / 2
    // = 2 at scale 2 and (4 + 2) / 3 = 2 at scale 3.
    if (frameBuffer->Width() != ScaledSide(width, scale) || frameBuffer->Height() != ScaledSide(height, scale))
        frameBuffer = MakeFrameBuffer(scale);
}

void RenderBuffer::BindTextures(int unit)
{
    frameBuffer->BindColorTexture(unit);
    frameBuffer->BindDepthTexture(unit + 1);
    if (RequireGLEntryPoints(GLFeature::Multitexture, "RenderBuffer"))
        glActiveTexture(GL_TEXTURE0);
}

int32_t ScaledSide(int32_t side, int scale)
{
    // This is ceiling division: side 1000 at scale 3 gives (1000 + 2) / 3 = 334. A scale of 1, 0
    // or a negative one keeps the side.
    return scale > 1 ? (side + scale - 1) / scale : side;
}

uint64_t RenderBufferBytes(const std::string& colorFormat, const std::string& depthFormat, int32_t width,
                           int32_t height)
{
    const uint64_t colorBytes = uint64_t(ColorFormatNamed(colorFormat).bitsPerPixel) / 8;
    const uint64_t depthBytes = DepthFormatNamed(depthFormat) == GL_DEPTH_COMPONENT16 ? 2 : 4;
    // A negative width or height counts as 0, giving 0 bytes.
    return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * (colorBytes + depthBytes);
}
