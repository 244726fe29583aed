// The GL entry points newer than OpenGL 1.1, resolved at run time through the
// platform layer into one process-wide table, and the extension tests that
// gate them. Callers include this header and call the GL names as usual
// (glUseProgram(p)): each name is a macro for its table pointer, so nothing
// here links against GL > 1.1 prototypes (GL_GLEXT_PROTOTYPES stays off).
// A pointer is null until resolved; code that needs one checks with
// RequireGLEntryPoints before calling.
#pragma once

// The GL headers must come first: once the names below are macros, a later
// prototype in <GL/gl.h> would be rewritten into a clashing declaration.
#include <GL/gl.h>
#include <GL/glext.h>

// True when the driver offers the extension: it is a whole word of the GL
// extension string or of the platform's window-system extension string.
bool HasGLExtension(const char* name);

// Whole-word search: name counts where it is followed by a blank or the end
// of the string (a longer name that merely starts with it does not count).
// A null string contains nothing; an empty name is never contained.
bool ExtensionStringContains(const char* extensions, const char* name);

// Tests the extension groups in order and resolves each passed group's entry
// points. Returns false at the first group whose extension is missing; the
// groups before it stay resolved (the framebuffer blit, resolved where
// present, decides nothing). Needs a current GL context.
bool LoadGLExtensions();

// The entry points that each kind of caller uses.
enum class GLFeature { Multitexture, Framebuffers, FramebufferBlit, BufferObjects, ShaderPrograms };

// True when every entry point the feature's callers use is resolved;
// otherwise logs one error naming caller and the missing entry point.
bool RequireGLEntryPoints(GLFeature feature, const char* caller);

// Mesa's <GL/gl.h> declares the OpenGL 1.3 functions but not all of their
// pointer types; the ARB types of the same signatures stand in.
#define ASTER_GL_MULTITEXTURE_ENTRY_POINTS(X) \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture) \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTexture) \
    X(PFNGLMULTITEXCOORD1DARBPROC, glMultiTexCoord1d) \
    X(PFNGLMULTITEXCOORD1DVARBPROC, glMultiTexCoord1dv) \
    X(PFNGLMULTITEXCOORD1FARBPROC, glMultiTexCoord1f) \
    X(PFNGLMULTITEXCOORD1FVARBPROC, glMultiTexCoord1fv) \
    X(PFNGLMULTITEXCOORD1IARBPROC, glMultiTexCoord1i) \
    X(PFNGLMULTITEXCOORD1IVARBPROC, glMultiTexCoord1iv) \
    X(PFNGLMULTITEXCOORD1SARBPROC, glMultiTexCoord1s) \
    X(PFNGLMULTITEXCOORD1SVARBPROC, glMultiTexCoord1sv) \
    X(PFNGLMULTITEXCOORD2DARBPROC, glMultiTexCoord2d) \
    X(PFNGLMULTITEXCOORD2DVARBPROC, glMultiTexCoord2dv) \
    X(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2f) \
    X(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fv) \
    X(PFNGLMULTITEXCOORD2IARBPROC, glMultiTexCoord2i) \
    X(PFNGLMULTITEXCOORD2IVARBPROC, glMultiTexCoord2iv) \
    X(PFNGLMULTITEXCOORD2SARBPROC, glMultiTexCoord2s) \
    X(PFNGLMULTITEXCOORD2SVARBPROC, glMultiTexCoord2sv) \
    X(PFNGLMULTITEXCOORD3DARBPROC, glMultiTexCoord3d) \
    X(PFNGLMULTITEXCOORD3DVARBPROC, glMultiTexCoord3dv) \
    X(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3f) \
    X(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fv) \
    X(PFNGLMULTITEXCOORD3IARBPROC, glMultiTexCoord3i) \
    X(PFNGLMULTITEXCOORD3IVARBPROC, glMultiTexCoord3iv) \
    X(PFNGLMULTITEXCOORD3SARBPROC, glMultiTexCoord3s) \
    X(PFNGLMULTITEXCOORD3SVARBPROC, glMultiTexCoord3sv) \
    X(PFNGLMULTITEXCOORD4DARBPROC, glMultiTexCoord4d) \
    X(PFNGLMULTITEXCOORD4DVARBPROC, glMultiTexCoord4dv) \
    X(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4f) \
    X(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fv) \
    X(PFNGLMULTITEXCOORD4IARBPROC, glMultiTexCoord4i) \
    X(PFNGLMULTITEXCOORD4IVARBPROC, glMultiTexCoord4iv) \
    X(PFNGLMULTITEXCOORD4SARBPROC, glMultiTexCoord4s) \
    X(PFNGLMULTITEXCOORD4SVARBPROC, glMultiTexCoord4sv) \
    X(PFNGLLOADTRANSPOSEMATRIXFARBPROC, glLoadTransposeMatrixf) \
    X(PFNGLLOADTRANSPOSEMATRIXDARBPROC, glLoadTransposeMatrixd) \
    X(PFNGLMULTTRANSPOSEMATRIXFARBPROC, glMultTransposeMatrixf) \
    X(PFNGLMULTTRANSPOSEMATRIXDARBPROC, glMultTransposeMatrixd) \
    X(PFNGLSAMPLECOVERAGEPROC, glSampleCoverage) \
    X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, glCompressedTexImage3D) \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D) \
    X(PFNGLCOMPRESSEDTEXIMAGE1DPROC, glCompressedTexImage1D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, glCompressedTexSubImage3D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D) \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE1DPROC, glCompressedTexSubImage1D) \
    X(PFNGLGETCOMPRESSEDTEXIMAGEPROC, glGetCompressedTexImage)

// Each group is an X-macro list: given a macro X, it expands to X(pointer type, GL name) once per
// entry point, so one list of names can feed declarations, definitions or lookups without writing
// the names twice. These are the EXT framebuffer-object names with their EXT typedefs from
// <GL/glext.h>. Only these suffixed spellings become macros below. An unsuffixed core name such as
// glGenFramebuffers has no declaration at all while GL_GLEXT_PROTOTYPES is off, so calling it
// fails to compile instead of reaching a null pointer.
#define ASTER_GL_FRAMEBUFFER_ENTRY_POINTS(X) \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT) \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT) \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT) \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT) \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT) \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT) \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT) \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT) \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)

// Resolved where the driver has it, gating nothing else: only --dev's
// preview scale stretches a frame with it.
#define ASTER_GL_FRAMEBUFFER_BLIT_ENTRY_POINTS(X) \
    X(PFNGLBLITFRAMEBUFFEREXTPROC, glBlitFramebufferEXT)

// These are the ARB buffer-object names under ARB typedefs. IndexBuffer calls glGenBuffersARB only
// after RequireGLEntryPoints(GLFeature::BufferObjects, ...) has passed. Its later bind, upload and
// delete calls are reached only with a nonzero buffer name, which only that glGenBuffersARB call
// can produce. The targets and usages it passes, GL_ELEMENT_ARRAY_BUFFER_ARB and
// GL_STATIC_DRAW_ARB, are plain constants from <GL/glext.h> and need no resolving.
#define ASTER_GL_BUFFER_OBJECT_ENTRY_POINTS(X) \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB) \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB) \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB) \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB) \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB) \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB) \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB) \
    X(PFNGLISBUFFERARBPROC, glIsBufferARB)

// These are the core shader, program, uniform and vertex-attribute names, unsuffixed and under the
// core typedefs, so callers spell them as ordinary OpenGL 2.0 code does. Every one of them becomes
// a macro below. A file that includes this header therefore cannot declare its own function,
// variable or member with any of these names: the preprocessor renames it to the aster_ pointer's
// name, where it clashes with the extern declared here.
#define ASTER_GL_SHADER_ENTRY_POINTS(X) \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv) \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv) \
    X(PFNGLGETVERTEXATTRIBDVPROC, glGetVertexAttribdv) \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv) \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv) \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLDETACHSHADERPROC, glDetachShader) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer) \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib) \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM3IPROC, glUniform3i) \
    X(PFNGLUNIFORM4IPROC, glUniform4i) \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv) \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv) \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri) \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram) \
    X(PFNGLVERTEXATTRIB1DPROC, glVertexAttrib1d) \
    X(PFNGLVERTEXATTRIB1DVPROC, glVertexAttrib1dv) \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f) \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv) \
    X(PFNGLVERTEXATTRIB1SPROC, glVertexAttrib1s) \
    X(PFNGLVERTEXATTRIB1SVPROC, glVertexAttrib1sv) \
    X(PFNGLVERTEXATTRIB2DPROC, glVertexAttrib2d) \
    X(PFNGLVERTEXATTRIB2DVPROC, glVertexAttrib2dv) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv) \
    X(PFNGLVERTEXATTRIB2SPROC, glVertexAttrib2s) \
    X(PFNGLVERTEXATTRIB2SVPROC, glVertexAttrib2sv) \
    X(PFNGLVERTEXATTRIB3DPROC, glVertexAttrib3d) \
    X(PFNGLVERTEXATTRIB3DVPROC, glVertexAttrib3dv) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv) \
    X(PFNGLVERTEXATTRIB3SPROC, glVertexAttrib3s) \
    X(PFNGLVERTEXATTRIB3SVPROC, glVertexAttrib3sv) \
    X(PFNGLVERTEXATTRIB4NBVPROC, glVertexAttrib4Nbv) \
    X(PFNGLVERTEXATTRIB4NIVPROC, glVertexAttrib4Niv) \
    X(PFNGLVERTEXATTRIB4NSVPROC, glVertexAttrib4Nsv) \
    X(PFNGLVERTEXATTRIB4NUBPROC, glVertexAttrib4Nub) \
    X(PFNGLVERTEXATTRIB4NUBVPROC, glVertexAttrib4Nubv) \
    X(PFNGLVERTEXATTRIB4NUIVPROC, glVertexAttrib4Nuiv) \
    X(PFNGLVERTEXATTRIB4NUSVPROC, glVertexAttrib4Nusv) \
    X(PFNGLVERTEXATTRIB4BVPROC, glVertexAttrib4bv) \
    X(PFNGLVERTEXATTRIB4DPROC, glVertexAttrib4d) \
    X(PFNGLVERTEXATTRIB4DVPROC, glVertexAttrib4dv) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv) \
    X(PFNGLVERTEXATTRIB4IVPROC, glVertexAttrib4iv) \
    X(PFNGLVERTEXATTRIB4SPROC, glVertexAttrib4s) \
    X(PFNGLVERTEXATTRIB4SVPROC, glVertexAttrib4sv) \
    X(PFNGLVERTEXATTRIB4UBVPROC, glVertexAttrib4ubv) \
    X(PFNGLVERTEXATTRIB4UIVPROC, glVertexAttrib4uiv) \
    X(PFNGLVERTEXATTRIB4USVPROC, glVertexAttrib4usv)

// This group holds separate RGB and alpha blend factors, under the EXT name and EXT typedef.
// GLFeature has no member for this group or the three blend groups after it, so
// RequireGLEntryPoints cannot report them missing. The only test left to a caller is comparing the
// pointer with nullptr; glBlendFuncSeparateEXT expands to that pointer. The pointer stays null
// until it is resolved, like every other pointer here.
#define ASTER_GL_BLEND_FUNC_SEPARATE_ENTRY_POINTS(X) \
    X(PFNGLBLENDFUNCSEPARATEEXTPROC, glBlendFuncSeparateEXT)

// glBlendColor is unsuffixed and uses the core typedef, unlike the EXT name above. It sets the
// constant colour that the GL_CONSTANT_COLOR and GL_CONSTANT_ALPHA blend factors read, so those
// factors are only useful once this pointer is resolved.
#define ASTER_GL_BLEND_COLOR_ENTRY_POINTS(X) \
    X(PFNGLBLENDCOLORPROC, glBlendColor)

// glBlendEquation selects the min and max blend equations (GL_MIN, GL_MAX) as well as add and
// subtract. Without a call through it, blending keeps GL's default add equation.
#define ASTER_GL_BLEND_MINMAX_ENTRY_POINTS(X) \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)

// These five OpenGL 2.0 entry points form one list although only the first sets blending. It sets
// the RGB and alpha blend equations separately. glDrawBuffers routes fragment outputs to several
// colour buffers at once. The three stencil calls set front-face and back-face stencil state
// separately.
#define ASTER_GL_BLEND_EQUATION_SEPARATE_ENTRY_POINTS(X) \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate) \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate)
// This pastes the aster_ prefix onto each GL name to name its pointer. The pointer cannot take the
// GL name itself: Mesa's <GL/gl.h>, included above, already declares some of these names as
// functions, such as glActiveTexture. A variable of the same name at the same scope would clash
// with that prototype. Each extern here needs exactly one definition in the program, or linking
// fails for any name that is used.
#define ASTER_GL_DECLARE_ENTRY_POINT(type, name) extern type aster_##name;
// Each expansion turns X(PFNGLACTIVETEXTUREPROC, glActiveTexture) into extern
// PFNGLACTIVETEXTUREPROC aster_glActiveTexture;. After the #define below,
// glActiveTexture(GL_TEXTURE0) compiles to a call through that pointer. The name is a ## operand,
// so it is pasted as written even where it is already a macro. The #undef after these lines keeps
// the helper from leaking into every file that includes this header.
ASTER_GL_MULTITEXTURE_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_FRAMEBUFFER_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_FRAMEBUFFER_BLIT_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_BUFFER_OBJECT_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_SHADER_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_BLEND_FUNC_SEPARATE_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_BLEND_COLOR_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_BLEND_MINMAX_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
ASTER_GL_BLEND_EQUATION_SEPARATE_ENTRY_POINTS(ASTER_GL_DECLARE_ENTRY_POINT)
#undef ASTER_GL_DECLARE_ENTRY_POINT

// The GL names, each standing for its table pointer. GLExtensions.cpp checks
// that every listed entry point has its line here.
#define glActiveTexture aster_glActiveTexture
#define glClientActiveTexture aster_glClientActiveTexture
#define glMultiTexCoord1d aster_glMultiTexCoord1d
#define glMultiTexCoord1dv aster_glMultiTexCoord1dv
#define glMultiTexCoord1f aster_glMultiTexCoord1f
#define glMultiTexCoord1fv aster_glMultiTexCoord1fv
#define glMultiTexCoord1i aster_glMultiTexCoord1i
#define glMultiTexCoord1iv aster_glMultiTexCoord1iv
#define glMultiTexCoord1s aster_glMultiTexCoord1s
#define glMultiTexCoord1sv aster_glMultiTexCoord1sv
#define glMultiTexCoord2d aster_glMultiTexCoord2d
#define glMultiTexCoord2dv aster_glMultiTexCoord2dv
#define glMultiTexCoord2f aster_glMultiTexCoord2f
#define glMultiTexCoord2fv aster_glMultiTexCoord2fv
#define glMultiTexCoord2i aster_glMultiTexCoord2i
#define glMultiTexCoord2iv aster_glMultiTexCoord2iv
#define glMultiTexCoord2s aster_glMultiTexCoord2s
#define glMultiTexCoord2sv aster_glMultiTexCoord2sv
#define glMultiTexCoord3d aster_glMultiTexCoord3d
#define glMultiTexCoord3dv aster_glMultiTexCoord3dv
#define glMultiTexCoord3f aster_glMultiTexCoord3f
#define glMultiTexCoord3fv aster_glMultiTexCoord3fv
#define glMultiTexCoord3i aster_glMultiTexCoord3i
#define glMultiTexCoord3iv aster_glMultiTexCoord3iv
#define glMultiTexCoord3s aster_glMultiTexCoord3s
#define glMultiTexCoord3sv aster_glMultiTexCoord3sv
#define glMultiTexCoord4d aster_glMultiTexCoord4d
#define glMultiTexCoord4dv aster_glMultiTexCoord4dv
#define glMultiTexCoord4f aster_glMultiTexCoord4f
#define glMultiTexCoord4fv aster_glMultiTexCoord4fv
#define glMultiTexCoord4i aster_glMultiTexCoord4i
#define glMultiTexCoord4iv aster_glMultiTexCoord4iv
#define glMultiTexCoord4s aster_glMultiTexCoord4s
#define glMultiTexCoord4sv aster_glMultiTexCoord4sv
#define glLoadTransposeMatrixf aster_glLoadTransposeMatrixf
#define glLoadTransposeMatrixd aster_glLoadTransposeMatrixd
#define glMultTransposeMatrixf aster_glMultTransposeMatrixf
#define glMultTransposeMatrixd aster_glMultTransposeMatrixd
#define glSampleCoverage aster_glSampleCoverage
#define glCompressedTexImage3D aster_glCompressedTexImage3D
#define glCompressedTexImage2D aster_glCompressedTexImage2D
#define glCompressedTexImage1D aster_glCompressedTexImage1D
#define glCompressedTexSubImage3D aster_glCompressedTexSubImage3D
#define glCompressedTexSubImage2D aster_glCompressedTexSubImage2D
#define glCompressedTexSubImage1D aster_glCompressedTexSubImage1D
#define glGetCompressedTexImage aster_glGetCompressedTexImage
#define glGenFramebuffersEXT aster_glGenFramebuffersEXT
#define glDeleteFramebuffersEXT aster_glDeleteFramebuffersEXT
#define glBindFramebufferEXT aster_glBindFramebufferEXT
#define glFramebufferTexture2DEXT aster_glFramebufferTexture2DEXT
#define glGenRenderbuffersEXT aster_glGenRenderbuffersEXT
#define glDeleteRenderbuffersEXT aster_glDeleteRenderbuffersEXT
#define glBindRenderbufferEXT aster_glBindRenderbufferEXT
#define glRenderbufferStorageEXT aster_glRenderbufferStorageEXT
#define glFramebufferRenderbufferEXT aster_glFramebufferRenderbufferEXT
#define glCheckFramebufferStatusEXT aster_glCheckFramebufferStatusEXT
#define glBlitFramebufferEXT aster_glBlitFramebufferEXT
#define glGenBuffersARB aster_glGenBuffersARB
#define glBindBufferARB aster_glBindBufferARB
#define glBufferDataARB aster_glBufferDataARB
#define glBufferSubDataARB aster_glBufferSubDataARB
#define glDeleteBuffersARB aster_glDeleteBuffersARB
#define glGetBufferParameterivARB aster_glGetBufferParameterivARB
#define glMapBufferARB aster_glMapBufferARB
#define glUnmapBufferARB aster_glUnmapBufferARB
#define glIsBufferARB aster_glIsBufferARB
#define glGetUniformfv aster_glGetUniformfv
#define glGetUniformiv aster_glGetUniformiv
#define glGetVertexAttribdv aster_glGetVertexAttribdv
#define glGetVertexAttribfv aster_glGetVertexAttribfv
#define glGetVertexAttribiv aster_glGetVertexAttribiv
#define glGetVertexAttribPointerv aster_glGetVertexAttribPointerv
#define glIsProgram aster_glIsProgram
#define glIsShader aster_glIsShader
#define glCreateShader aster_glCreateShader
#define glShaderSource aster_glShaderSource
#define glCompileShader aster_glCompileShader
#define glGetShaderiv aster_glGetShaderiv
#define glDeleteShader aster_glDeleteShader
#define glGetShaderInfoLog aster_glGetShaderInfoLog
#define glCreateProgram aster_glCreateProgram
#define glAttachShader aster_glAttachShader
#define glGetAttachedShaders aster_glGetAttachedShaders
#define glLinkProgram aster_glLinkProgram
#define glGetProgramiv aster_glGetProgramiv
#define glUseProgram aster_glUseProgram
#define glDetachShader aster_glDetachShader
#define glDeleteProgram aster_glDeleteProgram
#define glGetProgramInfoLog aster_glGetProgramInfoLog
#define glGetAttribLocation aster_glGetAttribLocation
#define glEnableVertexAttribArray aster_glEnableVertexAttribArray
#define glDisableVertexAttribArray aster_glDisableVertexAttribArray
#define glVertexAttribPointer aster_glVertexAttribPointer
#define glGetActiveAttrib aster_glGetActiveAttrib
#define glGetActiveUniform aster_glGetActiveUniform
#define glBindAttribLocation aster_glBindAttribLocation
#define glGetShaderSource aster_glGetShaderSource
#define glGetUniformLocation aster_glGetUniformLocation
#define glUniform1i aster_glUniform1i
#define glUniform2i aster_glUniform2i
#define glUniform3i aster_glUniform3i
#define glUniform4i aster_glUniform4i
#define glUniform1iv aster_glUniform1iv
#define glUniform2iv aster_glUniform2iv
#define glUniform3iv aster_glUniform3iv
#define glUniform4iv aster_glUniform4iv
#define glUniform1f aster_glUniform1f
#define glUniform2f aster_glUniform2f
#define glUniform3f aster_glUniform3f
#define glUniform4f aster_glUniform4f
#define glUniform1fv aster_glUniform1fv
#define glUniform2fv aster_glUniform2fv
#define glUniform3fv aster_glUniform3fv
#define glUniform4fv aster_glUniform4fv
#define glUniformMatrix2fv aster_glUniformMatrix2fv
#define glUniformMatrix3fv aster_glUniformMatrix3fv
#define glUniformMatrix4fv aster_glUniformMatrix4fv
#define glProgramParameteri aster_glProgramParameteri
#define glValidateProgram aster_glValidateProgram
#define glVertexAttrib1d aster_glVertexAttrib1d
#define glVertexAttrib1dv aster_glVertexAttrib1dv
#define glVertexAttrib1f aster_glVertexAttrib1f
#define glVertexAttrib1fv aster_glVertexAttrib1fv
#define glVertexAttrib1s aster_glVertexAttrib1s
#define glVertexAttrib1sv aster_glVertexAttrib1sv
#define glVertexAttrib2d aster_glVertexAttrib2d
#define glVertexAttrib2dv aster_glVertexAttrib2dv
#define glVertexAttrib2f aster_glVertexAttrib2f
#define glVertexAttrib2fv aster_glVertexAttrib2fv
#define glVertexAttrib2s aster_glVertexAttrib2s
#define glVertexAttrib2sv aster_glVertexAttrib2sv
#define glVertexAttrib3d aster_glVertexAttrib3d
#define glVertexAttrib3dv aster_glVertexAttrib3dv
#define glVertexAttrib3f aster_glVertexAttrib3f
#define glVertexAttrib3fv aster_glVertexAttrib3fv
#define glVertexAttrib3s aster_glVertexAttrib3s
#define glVertexAttrib3sv aster_glVertexAttrib3sv
#define glVertexAttrib4Nbv aster_glVertexAttrib4Nbv
#define glVertexAttrib4Niv aster_glVertexAttrib4Niv
#define glVertexAttrib4Nsv aster_glVertexAttrib4Nsv
#define glVertexAttrib4Nub aster_glVertexAttrib4Nub
#define glVertexAttrib4Nubv aster_glVertexAttrib4Nubv
#define glVertexAttrib4Nuiv aster_glVertexAttrib4Nuiv
#define glVertexAttrib4Nusv aster_glVertexAttrib4Nusv
#define glVertexAttrib4bv aster_glVertexAttrib4bv
#define glVertexAttrib4d aster_glVertexAttrib4d
#define glVertexAttrib4dv aster_glVertexAttrib4dv
#define glVertexAttrib4f aster_glVertexAttrib4f
#define glVertexAttrib4fv aster_glVertexAttrib4fv
#define glVertexAttrib4iv aster_glVertexAttrib4iv
#define glVertexAttrib4s aster_glVertexAttrib4s
#define glVertexAttrib4sv aster_glVertexAttrib4sv
#define glVertexAttrib4ubv aster_glVertexAttrib4ubv
#define glVertexAttrib4uiv aster_glVertexAttrib4uiv
#define glVertexAttrib4usv aster_glVertexAttrib4usv
#define glBlendFuncSeparateEXT aster_glBlendFuncSeparateEXT
#define glBlendColor aster_glBlendColor
#define glBlendEquation aster_glBlendEquation
#define glBlendEquationSeparate aster_glBlendEquationSeparate
#define glDrawBuffers aster_glDrawBuffers
#define glStencilOpSeparate aster_glStencilOpSeparate
#define glStencilFuncSeparate aster_glStencilFuncSeparate
#define glStencilMaskSeparate aster_glStencilMaskSeparate
