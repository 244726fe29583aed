// Where the GL entry points newer than OpenGL 1.1 come from. The backend that
// creates the context installs its resolver and its window-system extension
// string (GLX or EGL, in place of WGL's) here.
#pragma once

using GLProcResolver = void* (*)(const char* name);

void SetGLProcResolver(GLProcResolver resolver, const char* platformExtensions);
void* GetGLProcAddress(const char* name);  // null when unknown or no context
const char* GetPlatformExtensions();       // never null
