#include "Gfx/RenderBuffer.h"

#include "Gfx/GLExtensions.h"

#include <utility>

RenderBuffer::RenderBuffer(RenderContext& context, std::string name, const std::string& colorFormat,
                           const std::string& depthFormat, int32_t width, int32_t height)
    : name(std::move(name)),
      frameBuffer(std::make_unique<FrameBufferObject>(context, width, height, ColorFormatNamed(colorFormat),
                                                      DepthFormatNamed(depthFormat)))
{
    frameBuffer->CreateFrameBuffer();  // failures are reported when the target is bound
}

void RenderBuffer::BindTextures(int unit)
{
    frameBuffer->BindColorTexture(unit);
    frameBuffer->BindDepthTexture(unit + 1);
    if (RequireGLEntryPoints(GLFeature::Multitexture, "RenderBuffer"))
        glActiveTexture(GL_TEXTURE0);
}
