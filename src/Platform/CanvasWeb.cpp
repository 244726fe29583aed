/*
 * Creates and owns the page's WebGL2 context and makes it current. It enables the float-buffer
 * extensions and registers a resolver that maps desktop entry-point names to WebGL2 core names.
 * The size and pixel readers query this context and get nothing when creation failed.
 */
#include "Platform/Canvas.h"

#include "Platform/GLProc.h"
#include "Platform/Log.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <string>

namespace {

// The renderer asks for the desktop names of its entry points
// (glGenFramebuffersEXT, glBindBufferARB); WebGL2 has them all in its core,
// under the name without the suffix.
void* ResolveWebGL(const char* name)
{
    std::string core = name;
    // Both suffixes are three characters, hence the fixed cut of 3: glBindBufferARB becomes
    // glBindBuffer.
    for (const char* suffix : {"EXT", "ARB"})
        if (core.ends_with(suffix))
            core.resize(core.size() - 3);
    return emscripten_webgl_get_proc_address(core.c_str());
}

}  // namespace

Canvas::Canvas(const char* selector)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = true;
    attributes.stencil = true;
    // The browser may clear the buffer once it is shown, so ReadPixels sees only what was drawn in
    // the same task.
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE made = emscripten_webgl_create_context(selector, &attributes);
    // A handle of zero or less is an error code; context stays 0, so IsValid is false.
    if (made <= 0) {
        LogError("the canvas %s has no WebGL2 context (error %d)", selector, int(made));
        return;
    }
    context = made;
    emscripten_webgl_make_context_current(made);
    // Float render buffers are drawn into and sampled with filtering, as
    // desktop GL allows without asking.
    for (const char* extension : {"EXT_color_buffer_float", "OES_texture_float_linear", "EXT_float_blend"})
        if (!emscripten_webgl_enable_extension(made, extension))
            LogWarning("the browser's WebGL2 has no %s: float buffers may not draw as in the native player",
                       extension);
    SetGLProcResolver(ResolveWebGL, "", PlatformCapabilities{.offscreenSurfaces = false});
}

Canvas::~Canvas()
{
    if (context > 0)
        emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context));
}

void Canvas::DrawingBufferSize(int& width, int& height) const
{
    // The size is 0 x 0 without a context, so ReadPixels then reads nothing.
    width = height = 0;
    if (context > 0)
        emscripten_webgl_get_drawing_buffer_size(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context), &width, &height);
}

void Canvas::ReadPixels(uint8_t* out) const
{
    int width = 0, height = 0;
    DrawingBufferSize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows come back packed with no padding, width times 4 bytes each.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}
