/*
 * Defines one null function pointer per GL entry point from the X-macro lists and fills them at
 * start-up: on the desktop LoadGLExtensions checks each extension group before resolving its
 * pointers, on the web it resolves every group at once. Callers then ask RequireGLEntryPoints for
 * exactly the pointers of their feature, which logs the first missing one and returns false so
 * they skip the GL work. HasGLExtension searches the GL string, then the platform's.
 */
#include "Gfx/GLExtensions.h"

#include "Platform/GLProc.h"
#include "Platform/Log.h"

#include <cstring>
#include <type_traits>

// Null until resolved, so a missing entry point is found by comparing with nullptr.
#define ASTER_GL_DEFINE_ENTRY_POINT(type, name) type aster_##name = nullptr;
// Compiles only if each name, as callers spell it, has exactly its entry's pointer type.
#define ASTER_GL_CHECK_MACRO(type, name) \
    static_assert(std::is_same_v<decltype(name), type>, #name " needs its #define in GLExtensions.h");
// Looks the name up by its literal spelling, such as "glActiveTexture", and stores whatever the
// lookup returns.
#define ASTER_GL_RESOLVE(type, name) aster_##name = reinterpret_cast<type>(GetGLProcAddress(#name));

// Every group listed once, so defining, checking and the web's resolve-all use the same set.
#define ASTER_GL_ALL_ENTRY_POINTS(X)               \
    ASTER_GL_MULTITEXTURE_ENTRY_POINTS(X)          \
    ASTER_GL_FRAMEBUFFER_ENTRY_POINTS(X)           \
    ASTER_GL_FRAMEBUFFER_BLIT_ENTRY_POINTS(X)      \
    ASTER_GL_BUFFER_OBJECT_ENTRY_POINTS(X)         \
    ASTER_GL_SHADER_ENTRY_POINTS(X)                \
    ASTER_GL_BLEND_FUNC_SEPARATE_ENTRY_POINTS(X)   \
    ASTER_GL_BLEND_COLOR_ENTRY_POINTS(X)           \
    ASTER_GL_BLEND_MINMAX_ENTRY_POINTS(X)          \
    ASTER_GL_BLEND_EQUATION_SEPARATE_ENTRY_POINTS(X)

ASTER_GL_ALL_ENTRY_POINTS(ASTER_GL_DEFINE_ENTRY_POINT)
ASTER_GL_ALL_ENTRY_POINTS(ASTER_GL_CHECK_MACRO)

bool ExtensionStringContains(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
        return false;  // an empty name would match everywhere without advancing
    const size_t length = std::strlen(name);
    // A hit counts only when the next character ends the token: for "GL_EXT_blend" in
    // "GL_EXT_blend_color GL_EXT_blend" the first hit is followed by '_' and skipped, the second
    // accepted.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
        const char after = at[length];
        if (after == ' ' || after == '\0')
            return true;
    }
    return false;
}

bool HasGLExtension(const char* name)
{
    // glGetString gives null without a current context; the GL search then fails and only the
    // platform list decides.
    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ExtensionStringContains(glExtensions, name) || ExtensionStringContains(GetPlatformExtensions(), name);
}

#ifdef __EMSCRIPTEN__
// WebGL2 names none of these extensions: its core holds what every group
// needs (the entry points without the suffix), so all are resolved.
bool LoadGLExtensions()
{
    ASTER_GL_ALL_ENTRY_POINTS(ASTER_GL_RESOLVE)
    return true;
}
#else
bool LoadGLExtensions()
{
    // Each group is resolved only after its extension is found; the first missing required one
    // returns false, leaving later groups null while multitexture's stay resolved.
    if (!HasGLExtension("GL_ARB_multitexture"))
        return false;
    ASTER_GL_MULTITEXTURE_ENTRY_POINTS(ASTER_GL_RESOLVE)

    // Pbuffers themselves belong to the platform layer; whether it has them
    // still gates everything after this.
    if (!HasGLExtension("GL_ARB_texture_non_power_of_two") || !GetPlatformCapabilities().offscreenSurfaces)
        return false;

    if (!HasGLExtension("GL_EXT_framebuffer_object"))
        return false;
    // The blit group that follows is the only optional one: loading succeeds without it, and
    // RequireGLEntryPoints for FramebufferBlit then reports the gap.
    ASTER_GL_FRAMEBUFFER_ENTRY_POINTS(ASTER_GL_RESOLVE)
    if (HasGLExtension("GL_EXT_framebuffer_blit"))
        ASTER_GL_FRAMEBUFFER_BLIT_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_ARB_pixel_buffer_object"))
        return false;
    ASTER_GL_BUFFER_OBJECT_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_ARB_shader_objects"))
        return false;
    ASTER_GL_SHADER_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_EXT_blend_func_separate"))
        return false;
    ASTER_GL_BLEND_FUNC_SEPARATE_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_EXT_blend_color"))
        return false;
    ASTER_GL_BLEND_COLOR_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_EXT_blend_minmax"))
        return false;
    ASTER_GL_BLEND_MINMAX_ENTRY_POINTS(ASTER_GL_RESOLVE)

    if (!HasGLExtension("GL_EXT_blend_equation_separate"))
        return false;
    ASTER_GL_BLEND_EQUATION_SEPARATE_ENTRY_POINTS(ASTER_GL_RESOLVE)
    return true;
}
#endif

namespace {

struct EntryPoint {
    const char* name;
    bool resolved;
};

// Tests the pointer when RequireGLEntryPoints runs, so a call before LoadGLExtensions fails on the
// first entry.
#define ASTER_GL_NEEDS(name) EntryPoint{#name, name != nullptr}

template <size_t N>
bool AllResolved(const EntryPoint (&needed)[N], const char* caller)
{
    // Stops at the first missing entry, so one log line names one function even when several are
    // absent.
    for (const EntryPoint& entry : needed) {
        if (!entry.resolved) {
            LogError("%s: the GL driver does not provide %s", caller, entry.name);
            return false;
        }
    }
    return true;
}

}  // namespace

// Exactly the entry points the rest of the system calls, per kind of caller.
bool RequireGLEntryPoints(GLFeature feature, const char* caller)
{
    switch (feature) {
    case GLFeature::Multitexture: {
        const EntryPoint needed[] = {ASTER_GL_NEEDS(glActiveTexture)};
        return AllResolved(needed, caller);
    }
    case GLFeature::Framebuffers: {
        const EntryPoint needed[] = {
            ASTER_GL_NEEDS(glActiveTexture),           ASTER_GL_NEEDS(glGenFramebuffersEXT),
            ASTER_GL_NEEDS(glDeleteFramebuffersEXT),   ASTER_GL_NEEDS(glBindFramebufferEXT),
            ASTER_GL_NEEDS(glFramebufferTexture2DEXT), ASTER_GL_NEEDS(glCheckFramebufferStatusEXT)};
        return AllResolved(needed, caller);
    }
    case GLFeature::FramebufferBlit: {
        const EntryPoint needed[] = {ASTER_GL_NEEDS(glBindFramebufferEXT), ASTER_GL_NEEDS(glBlitFramebufferEXT)};
        return AllResolved(needed, caller);
    }
    case GLFeature::BufferObjects: {
        // Mapping is absent here; FrameReadback checks glMapBufferARB and glUnmapBufferARB itself.
        const EntryPoint needed[] = {ASTER_GL_NEEDS(glGenBuffersARB), ASTER_GL_NEEDS(glBindBufferARB),
                                     ASTER_GL_NEEDS(glBufferDataARB), ASTER_GL_NEEDS(glDeleteBuffersARB)};
        return AllResolved(needed, caller);
    }
    case GLFeature::ShaderPrograms: {
        const EntryPoint needed[] = {
            ASTER_GL_NEEDS(glCreateShader),           ASTER_GL_NEEDS(glShaderSource),
            ASTER_GL_NEEDS(glCompileShader),          ASTER_GL_NEEDS(glGetShaderiv),
            ASTER_GL_NEEDS(glDeleteShader),           ASTER_GL_NEEDS(glGetShaderInfoLog),
            ASTER_GL_NEEDS(glCreateProgram),          ASTER_GL_NEEDS(glAttachShader),
            ASTER_GL_NEEDS(glLinkProgram),            ASTER_GL_NEEDS(glGetProgramiv),
            ASTER_GL_NEEDS(glGetProgramInfoLog),      ASTER_GL_NEEDS(glUseProgram),
            ASTER_GL_NEEDS(glGetAttribLocation),      ASTER_GL_NEEDS(glEnableVertexAttribArray),
            ASTER_GL_NEEDS(glDisableVertexAttribArray), ASTER_GL_NEEDS(glVertexAttribPointer),
            ASTER_GL_NEEDS(glGetUniformLocation),     ASTER_GL_NEEDS(glUniform1i),
            ASTER_GL_NEEDS(glUniform1f),              ASTER_GL_NEEDS(glUniform4f),
            ASTER_GL_NEEDS(glUniformMatrix4fv),       ASTER_GL_NEEDS(glGetActiveUniform)};
        return AllResolved(needed, caller);
    }
    }
    // Reached only for a GLFeature value outside these cases, which counts as unavailable.
    return false;
}
