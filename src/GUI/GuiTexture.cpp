/*
 * Keeps a pixel buffer in memory and copies it into a GL texture on demand. Callers write through
 * Pixels and then call Upload, which creates the texture once and sends the whole buffer on every
 * call.
 */
#include "GUI/GuiTexture.h"

#include "GUI/SkinImage.h"

#include <cstring>

// width * height bytes for luminance, four times that otherwise, all zero.
GuiTexture::GuiTexture(RenderContext& context, int w, int h, bool isLuminance)
    : renderContext(context), luminance(isLuminance), width(w), height(h),
      pixels(static_cast<size_t>(w) * h * (isLuminance ? 1 : 4), 0)
{
}

GuiTexture::~GuiTexture()
{
    // Name 0 means never uploaded, so there is nothing to delete.
    if (name)
        glDeleteTextures(1, &name);
}

void GuiTexture::Upload()
{
    if (!name) {
        glGenTextures(1, &name);
        renderContext.BindTexture(name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    renderContext.BindTexture(name);
    if (luminance)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
}

std::unique_ptr<GuiTexture> CreateSkinTexture(RenderContext& context)
{
    const unsigned char* header = kSkinImage;
    // Width and height are signed 16-bit little-endian values at header bytes 12 to 15.
    const int width = static_cast<int16_t>(header[12] | header[13] << 8);
    const int height = static_cast<int16_t>(header[14] | header[15] << 8);
    auto texture = std::make_unique<GuiTexture>(context, width, height, false);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const unsigned char* rows = kSkinImage + kSkinHeaderSize;
    // Image row i goes to buffer row height - 1 - i: with height 32, row 0 lands in row 31.
    for (int i = 0; i < height; ++i)
        memcpy(texture->Pixels() + (height - 1 - i) * rowBytes, rows + i * rowBytes, rowBytes);
    texture->Upload();
    return texture;
}
