/*
 * Creates an off-screen GL context through EGL: a surfaceless display, a pbuffer config with 8-bit
 * RGB, 24-bit depth and 8-bit stencil, a w×h pbuffer and a compatibility-profile context, made
 * current at once. On success it installs eglGetProcAddress as the GL resolver, together with the
 * display's extension string; the destructor removes it. A failed step logs and returns, leaving
 * the later members null, which MakeCurrent and Present check.
 */
#include "Platform/HeadlessWindow.h"

#include "Platform/ExeFolder.h"
#include "Platform/GLProc.h"
#include "Platform/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <string>

namespace {

void* ResolveEgl(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

EGLDisplay OpenSurfacelessDisplay()
{
    // An extension entry point, so it is looked up at run time; without it no display is opened.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    // The surfaceless platform needs no window system or display server.
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// The window-system extension string, in the terms the GL loader asks for:
// a pbuffer-capable config is required here, so pbuffers are supported.
std::string platformExtensions;

}  // namespace

HeadlessWindow::HeadlessWindow(int w, int h) : width(w), height(h)
{
    EGLDisplay dpy = OpenSurfacelessDisplay();
    EGLint major = 0, minor = 0;
    // display stays null here, so the destructor does nothing.
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        LogError("EGL: cannot open the surfaceless display (error 0x%x)", eglGetError());
        return;
    }
    // From here on the destructor tears down, destroying whichever of the surface and context were
    // stored.
    display = dpy;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only the first matching config is asked for; a count of 0 means none matched.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count == 0) {
        LogError("EGL: no pbuffer config with 24-bit colour, depth 24 and stencil 8");
        return;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    EGLSurface surf = eglCreatePbufferSurface(dpy, config, surfaceAttribs);
    if (surf == EGL_NO_SURFACE) {
        LogError("EGL: cannot create a %dx%d pbuffer (error 0x%x)", w, h, eglGetError());
        return;
    }
    surface = surf;
    // The context gets the API bound at creation, so this must come before eglCreateContext:
    // desktop OpenGL rather than EGL's default of OpenGL ES.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx == EGL_NO_CONTEXT || !eglMakeCurrent(dpy, surf, surf, ctx)) {
        LogError("EGL: cannot create a compatibility-profile GL context (error 0x%x)", eglGetError());
        // A context that was created but could not be made current is never stored, so it is
        // destroyed here; the stored surface is left to the destructor.
        if (ctx != EGL_NO_CONTEXT)
            eglDestroyContext(dpy, ctx);
        return;
    }
    context = ctx;
    const char* eglExtensions = eglQueryString(dpy, EGL_EXTENSIONS);
    // Copied into the file-scope string because SetGLProcResolver keeps only the pointer.
    platformExtensions = eglExtensions ? eglExtensions : "";
    SetGLProcResolver(ResolveEgl, platformExtensions.c_str(), PlatformCapabilities{.offscreenSurfaces = true});
    // The viewport covers the whole pbuffer; glLoadIdentity resets the current matrix of the
    // compatibility profile.
    glViewport(0, 0, width, height);
    glLoadIdentity();
}

HeadlessWindow::~HeadlessWindow()
{
    if (!display)
        return;
    // The context and surface are made not current before they are destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context)
        eglDestroyContext(display, context);
    if (surface)
        eglDestroySurface(display, surface);
    // After this, GetGLProcAddress gives null, since the context is gone.
    SetGLProcResolver(nullptr, "", {});
}

void HeadlessWindow::MakeCurrent()
{
    // Skips the EGL call when this context is already current.
    if (context && eglGetCurrentContext() != context)
        eglMakeCurrent(display, surface, surface, context);
}

// Swapping a pbuffer shows nothing and waits for nothing. A window's swap
// waits for the frame to be drawn; without that wait a caller drawing frame
// after frame runs ahead of the renderer and queues frames without bound.
void HeadlessWindow::Present()
{
    if (!context)
        return;
    eglSwapBuffers(display, surface);
    glFinish();
}

std::string HeadlessWindow::GetExeFolder()
{
    // The folder ending in '/', or empty when the link cannot be read.
    return ExecutableFolder();
}
