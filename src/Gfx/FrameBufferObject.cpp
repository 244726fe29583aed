/*
 * Builds an off-screen target in a fixed order. CreateFrameBuffer makes and binds the framebuffer,
 * then the colour texture (which can fail), then the depth texture, attaches both and records the
 * status, putting back the previous framebuffer and texture bindings. BindTarget and UnbindTarget
 * use that status and a remembered binding to switch drawing in and out. The name tables turn
 * description strings into GL formats.
 */
#include "Gfx/FrameBufferObject.h"

#include "Gfx/RenderContext.h"
#include "Platform/Log.h"

namespace {

// Names this module in the messages written to standard output.
constexpr const char* kSource = "src/Gfx/FrameBufferObject";

struct NamedColorFormat {
    const char* name;
    ColorFormat format;
};

const NamedColorFormat kColorFormats[] = {
    {"RGBA8", {32, 4, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}},  // first: the fallback
    {"RGBA32F", {128, 4, GL_RGBA32F_ARB, GL_RGBA, GL_FLOAT}},
    {"RGBA16F", {64, 4, GL_RGBA16F_ARB, GL_RGBA, GL_FLOAT}},
#ifdef __EMSCRIPTEN__
    // WebGL2 has no luminance targets: a red one reads (value, 0, 0, 1)
    // where the desktop's reads (value, value, value, 1).
    {"R32F", {32, 1, GL_R32F, GL_RED, GL_FLOAT}},
#else
    {"R32F", {32, 1, GL_LUMINANCE32F_ARB, GL_RED, GL_FLOAT}},
#endif
};

// How a depth texture's storage is asked for. WebGL2 takes only sized
// depth formats with integer data, and samples them unfiltered.
struct DepthStorage {
    GLint internalFormat;
    GLenum pixelType;
    GLint filter;
};

// On the desktop the requested format passes through. On the web D16 stays 16-bit with unsigned
// shorts; every other request, the unsized default included, becomes 24-bit with unsigned ints.
DepthStorage DepthStorageOf(GLint depthFormat)
{
#ifdef __EMSCRIPTEN__
    if (depthFormat == GL_DEPTH_COMPONENT16)
        return {GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, GL_NEAREST};
    return {GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT, GL_NEAREST};
#else
    return {depthFormat, GL_FLOAT, GL_LINEAR};
#endif
}

GLuint CurrentFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return GLuint(bound);
}

GLuint CurrentTexture2D()
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

// A texture without mipmaps is incomplete under the default minifying filter, which reads mipmaps,
// so the linear one is needed before the target can be sampled at all.
void SetSamplingParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // magnification: linear by default
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Exact, case-sensitive comparison: "rgba16f" matches no row and yields RGBA8.
const ColorFormat& ColorFormatNamed(const std::string& name)
{
    for (const NamedColorFormat& entry : kColorFormats)
        if (name == entry.name)
            return entry.format;
    return kColorFormats[0].format;
}

GLint DepthFormatNamed(const std::string& name)
{
    if (name == "D24")
        return GL_DEPTH_COMPONENT24;
    if (name == "D16")
        return GL_DEPTH_COMPONENT16;
    return GL_DEPTH_COMPONENT;
}

FrameBufferObject::FrameBufferObject(RenderContext& context, int32_t width, int32_t height,
                                     const ColorFormat& color, GLint depthFormat)
    : context(context), width(width), height(height), color(color), depthFormat(depthFormat)
{
}

// Zero names are skipped, so a target whose creation stopped early frees only what it made.
FrameBufferObject::~FrameBufferObject()
{
    if (framebuffer != 0)
        glDeleteFramebuffersEXT(1, &framebuffer);
    if (depthTexture != 0)
        glDeleteTextures(1, &depthTexture);
    if (colorTexture != 0)
        glDeleteTextures(1, &colorTexture);
}

bool FrameBufferObject::CreateFrameBuffer()
{
    if (!RequireGLEntryPoints(GLFeature::Framebuffers, "FrameBufferObject"))
        return false;
    // Drains an error left by earlier calls, so the check after the colour upload reports only
    // that upload.
    GLenum pending = glGetError();
    if (pending != GL_NO_ERROR)
        PrintOut("Something GL error[%s]=%x\n", kSource, pending);
    // Attachments need the framebuffer bound; the caller's binding is put back on both return
    // paths.
    GLuint saved = CurrentFramebuffer();
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    if (!CreateColorTexture()) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, saved);  // keep drawing where it went before
        return false;
    }
    // Unchecked; a bad depth texture shows up as an incomplete status below.
    CreateDepthTexture();
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depthTexture, 0);
    status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, saved);
    return status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

bool FrameBufferObject::CreateColorTexture()
{
    GLuint saved = CurrentTexture2D();
    glGenTextures(1, &colorTexture);
    context.BindTexture(colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, color.internalFormat, width, height, 0, color.pixelFormat, color.pixelType,
                 nullptr);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        PrintOutError("[%s]CreateTexture error=%x\n", kSource, error);
    SetSamplingParameters();
    context.BindTexture(saved);
    return error == GL_NO_ERROR;
}

void FrameBufferObject::CreateDepthTexture()
{
    GLuint saved = CurrentTexture2D();
    glGenTextures(1, &depthTexture);
    context.BindTexture(depthTexture);
    const DepthStorage storage = DepthStorageOf(depthFormat);
    // The client format is always GL_DEPTH_COMPONENT; only the internal format and data type vary
    // by platform.
    glTexImage2D(GL_TEXTURE_2D, 0, storage.internalFormat, width, height, 0, GL_DEPTH_COMPONENT, storage.pixelType,
                 nullptr);
    SetSamplingParameters();
    // Only the web storage is not linear, and both filters are replaced, the minifying one having
    // just been set to linear.
    if (storage.filter != GL_LINEAR) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, storage.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, storage.filter);
    }
    context.BindTexture(saved);
}

void FrameBufferObject::BindTarget()
{
    // A zero or negative size never binds, but the viewport below is still set to it.
    if (width > 0 && height > 0) {
        if (status == GL_FRAMEBUFFER_COMPLETE_EXT) {
            // Remembered only here; otherwise savedFramebuffer stays 0 and UnbindTarget returns to
            // the default framebuffer.
            savedFramebuffer = CurrentFramebuffer();
            if (framebuffer != 0)
                glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        } else if (!incompleteReported) {
            PrintOutError("[%s] CreateFrameBuffer error\n", kSource);
            incompleteReported = true;
        }
    }
    glViewport(0, 0, width, height);
}

void FrameBufferObject::UnbindTarget()
{
    if (!RequireGLEntryPoints(GLFeature::Framebuffers, "FrameBufferObject"))
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, savedFramebuffer);
    savedFramebuffer = 0;
}

bool FrameBufferObject::StretchOntoScreen(int screenWidth, int screenHeight)
{
    if (!RequireGLEntryPoints(GLFeature::FramebufferBlit, "FrameBufferObject"))
        return false;
    // Reads this target into the default framebuffer, scaling width x height to the screen size:
    // 640x360 onto 1280x720 doubles each axis.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    glBlitFramebufferEXT(0, 0, width, height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binding 0 to GL_FRAMEBUFFER resets both read and draw bindings, whatever was bound before.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return true;
}

void FrameBufferObject::BindColorTexture(int unit)
{
    BindOnUnit(unit, colorTexture);
}

void FrameBufferObject::BindDepthTexture(int unit)
{
    BindOnUnit(unit, depthTexture);
}

void FrameBufferObject::BindOnUnit(int unit, GLuint texture)
{
    if (!RequireGLEntryPoints(GLFeature::Multitexture, "FrameBufferObject"))
        return;
    // Unit 2 selects GL_TEXTURE2; the unit is not checked against the driver's count.
    glActiveTexture(GL_TEXTURE0 + unit);
    context.BindTexture(texture);
}
