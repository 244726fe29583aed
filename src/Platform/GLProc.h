// Where the GL entry points newer than OpenGL 1.1 come from. The backend that
// creates the context installs its resolver, its window-system extension
// string (GLX or EGL, in place of WGL's) and what the window system offers
// beside GL here.
#pragma once

using GLProcResolver = void* (*)(const char* name);

struct PlatformCapabilities {
    bool offscreenSurfaces = false;  // pbuffers (GLX 1.3, EGL), as WGL_ARB_pbuffer offers them
};

void SetGLProcResolver(GLProcResolver resolver, const char* platformExtensions,
                       const PlatformCapabilities& capabilities);
void* GetGLProcAddress(const char* name);  // null when unknown or no context
const char* GetPlatformExtensions();       // never null
const PlatformCapabilities& GetPlatformCapabilities();
