#include "Gfx/Texture.h"

#include "Gfx/RenderContext.h"

namespace {

// The order of an image's bytes (Image.h): desktop GL takes B, G, R, A as
// the decoders give it; WebGL2 has no BGRA, and the web player's decoder
// gives R, G, B, A.
#ifdef __EMSCRIPTEN__
constexpr GLenum kPixelOrder = GL_RGBA;
#else
constexpr GLenum kPixelOrder = GL_BGRA;
#endif

GLuint CurrentTexture2D()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

}  // namespace

Texture::Texture(RenderContext& context) : context(context) {}

Texture::Texture(RenderContext& context, int32_t width, int32_t height)
    : context(context), width(width), height(height)
{
    CreateStorage();
}

Texture::~Texture()
{
    if (name != 0)
        glDeleteTextures(1, &name);
}

bool Texture::Upload(const uint8_t* pixels, int32_t newWidth, int32_t newHeight)
{
    if (name == 0) {
        // Storage made from the pixels: the driver allocates and copies once.
        width = newWidth;
        height = newHeight;
        CreateTexture(pixels);
        return true;
    }
    GLuint saved = CurrentTexture2D();
    context.BindTexture(name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kPixelOrder, GL_UNSIGNED_BYTE, pixels);
    glGetError();  // uploads report nothing; drop the flag so it is not blamed on later calls
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    context.BindTexture(saved);
    return true;
}

void Texture::Resize(int32_t newWidth, int32_t newHeight)
{
    if (newWidth == width && newHeight == height)
        return;
    if (name != 0) {
        glDeleteTextures(1, &name);
        name = 0;
    }
    width = newWidth;
    height = newHeight;
    CreateStorage();
}

void Texture::CreateStorage()
{
    if (name == 0)
        CreateTexture(nullptr);
}

void Texture::CreateTexture(const uint8_t* pixels)
{
    GLuint saved = CurrentTexture2D();
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, kPixelOrder, GL_UNSIGNED_BYTE, pixels);
    if (pixels)
        glGetError();  // as in Upload
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // no mipmaps
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, saved);
}
