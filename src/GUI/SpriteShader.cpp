/*
 * Builds one GLSL program from the two embedded sources, printing each info log, and lets callers
 * make it current and set its uniforms. Begin saves the program that was current and End restores
 * it, so the two calls must pair without nesting: a second Begin would overwrite the saved name.
 * Without shader-program entry points every method returns without calling GL.
 */
#include "GUI/SpriteShader.h"

#include "Gfx/Uniform.h"
#include "Platform/Log.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

const char* const kVertexSource =
    "uniform mat4 proj; attribute vec3 pos; attribute vec4 col; attribute vec2 uv; varying vec4 color; "
    "varying vec2 tex; void main(void) { color = col; tex = uv; gl_Position = proj * vec4(pos,1); }";

// With mono = 0 the texel is used as it is; with mono = 1 every channel becomes its red value, so
// a red of 0.6 scales all four channels of the vertex colour by 0.6.
const char* const kFragmentSource =
    "uniform sampler2D texture; uniform float mono; varying vec4 color; varying vec2 tex; void main(void) { "
    "vec4 t = texture2D(texture, tex); gl_FragColor = color * ((t.rrrr - t.rgba) * mono + t.rgba); }";

template <typename GetLength, typename GetLog>
void PrintInfoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing null, so 0 or 1 means there is no text to print.
    if (length < 2)
        return;
    char* log = static_cast<char*>(malloc(length));
    if (!log) {
        PrintOut("Could not allocate InfoLog buffer.\n");
        return;
    }
    getLog(object, length, nullptr, log);
    PrintOut("InfoLog:\n%s\n", log);
    free(log);
}

// Returns the shader name, or 0 when it did not compile.
GLuint CompileShader(GLenum type, const char* source)
{
    while (glGetError() != GL_NO_ERROR) {
    }  // an older error must not be blamed on this source
    GLuint shader = glCreateShader(type);
    const GLint length = static_cast<GLint>(strlen(source));
    glShaderSource(shader, 1, &source, &length);
    if (glGetError() != GL_NO_ERROR) {
        PrintOut("cannot set shader source: %s\n", source);
        glDeleteShader(shader);
        return 0;
    }
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    PrintInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    if (compiled)
        return shader;
    PrintOut("Compile is failed\n");
    glDeleteShader(shader);
    return 0;
}

}  // namespace

SpriteShader::SpriteShader(RenderContext& context) : renderContext(context)
{
    usable = RequireGLEntryPoints(GLFeature::ShaderPrograms, "SpriteShader");
    if (!usable)
        return;
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexSource);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentSource);
    // The program is created and linked even when a stage failed; a failed stage comes back as 0
    // and is not attached.
    program = glCreateProgram();
    for (GLuint shader : {vertex, fragment})
        if (shader)
            glAttachShader(program, shader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    PrintInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    if (!linked)
        PrintOut("Link error.\n");
    // GL allows deleting attached shaders after the link: they are only flagged, and they go when
    // the program does.
    for (GLuint shader : {vertex, fragment})
        if (shader)
            glDeleteShader(shader);
}

SpriteShader::~SpriteShader()
{
    if (program && glDeleteProgram)  // not among the entry points checked at construction
        glDeleteProgram(program);
}

void SpriteShader::Begin()
{
    if (!usable)
        return;
    // The current program is read on each call, so End hands GL back to whatever program was in
    // use before.
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glUseProgram(program);
    inUse = true;
}

void SpriteShader::End()
{
    if (!usable)
        return;
    glUseProgram(static_cast<GLuint>(savedProgram));
    inUse = false;
}

void SpriteShader::SetMatrix(const char* name, const float matrix[16])
{
    if (usable)
        SetUniformMatrix(program, name, matrix);
}

void SpriteShader::SetInt(const char* name, int value)
{
    if (usable)
        SetUniform(program, name, value);
}

void SpriteShader::SetFloat(const char* name, float value)
{
    if (usable)
        SetUniform(program, name, value);
}
