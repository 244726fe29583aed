// An off-screen render target: a GL framebuffer with one colour texture and
// one depth texture of the same size, created once. Also the tables that map
// the colour and depth format names of the demo description to GL formats.
// Which target a pass draws into is frame execution's business; this only
// binds and restores.
#pragma once

#include "Gfx/GLExtensions.h"

#include <cstdint>
#include <string>

class RenderContext;

struct ColorFormat {
    int bitsPerPixel;
    int channels;
    GLint internalFormat;
    GLenum pixelFormat;
    GLenum pixelType;
};

// "RGBA8", "RGBA32F", "RGBA16F" or "R32F", compared exactly; any other name,
// the empty one included, gives "RGBA8".
const ColorFormat& ColorFormatNamed(const std::string& name);

// "D24" and "D16" give sized depth formats; any other name, the empty one
// included, gives the unsized GL_DEPTH_COMPONENT (there is always a depth
// texture).
GLint DepthFormatNamed(const std::string& name);

class FrameBufferObject {
public:
    FrameBufferObject(RenderContext& context, int32_t width, int32_t height, const ColorFormat& color,
                      GLint depthFormat);
    ~FrameBufferObject();
    FrameBufferObject(const FrameBufferObject&) = delete;
    FrameBufferObject& operator=(const FrameBufferObject&) = delete;

    // Makes the framebuffer and its two textures and attaches them. True when
    // the framebuffer is complete. Messages go to standard output; a failed
    // colour texture stops here and leaves the status 0. Call once.
    bool CreateFrameBuffer();

    // With a non-empty size: binds the framebuffer when it is complete,
    // remembering the previous binding, or reports that it is not. The
    // viewport becomes the target's size in every case.
    void BindTarget();
    // Binds what BindTarget found bound (0 when it bound nothing). No nesting.
    void UnbindTarget();

    // Stretches the colour texture, linearly filtered, over the default
    // framebuffer's area of width x height, and leaves the default
    // framebuffer bound. Call outside BindTarget; the scissor test clips it.
    // False, with one log line, without GL_EXT_framebuffer_blit.
    bool StretchOntoScreen(int width, int height);

    // Binds the colour or depth texture to texture unit `unit` (0-based) and
    // leaves that unit active.
    void BindColorTexture(int unit);
    void BindDepthTexture(int unit);

    GLuint Name() const { return framebuffer; }
    GLuint ColorTexture() const { return colorTexture; }
    GLuint DepthTexture() const { return depthTexture; }
    GLenum Status() const { return status; }  // 0 before or without creation
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

private:
    bool CreateColorTexture();
    void CreateDepthTexture();
    void BindOnUnit(int unit, GLuint texture);

    RenderContext& context;
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    GLuint depthTexture = 0;
    GLuint savedFramebuffer = 0;  // set by BindTarget, cleared by UnbindTarget
    GLenum status = 0;
    bool incompleteReported = false;  // BindTarget says so once, not every frame
    int32_t width;
    int32_t height;
    ColorFormat color;
    GLint depthFormat;
};
