#include "Gfx/Shader.h"

#include "Platform/Log.h"

#include <memory>
#include <new>

const char kShaderPrelude[] =
    "#version 120\n"
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "#define LOWP lowp\n"
    "#define MEDIUMP mediump\n"
    "#define HIGHP highp\n"
    "#else\n"
    "#define LOWP\n"
    "#define MEDIUMP\n"
    "#define HIGHP\n"
    "#endif\n";
static_assert(sizeof(kShaderPrelude) - 1 == 167);

Shader::~Shader()
{
    if (name != 0 && glDeleteShader)
        glDeleteShader(name);
}

bool Shader::Compile(const char* text, GLenum type)
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Shader"))
        return false;
    if (glGetError() != GL_NO_ERROR)
        LogError("something occuered GL error.");
    source = std::string(kShaderPrelude) + text;
    name = glCreateShader(type);
    const GLchar* sources[] = {source.c_str()};
    const GLint lengths[] = {static_cast<GLint>(source.size())};
    glShaderSource(name, 1, sources, lengths);
    if (glGetError() != GL_NO_ERROR) {
        LogError("cannot set shader source: %s", source.c_str());
        return false;
    }
    glCompileShader(name);
    GLint status = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    PrintShaderInfoLog(name);
    if (status == GL_FALSE) {
        LogError("Compile is failed");
        return false;
    }
    return true;
}

namespace {

using GetLengthFn = void (*)(GLuint object, GLenum what, GLint* value);
using GetLogFn = void (*)(GLuint object, GLsizei size, GLsizei* length, GLchar* log);

void PrintInfoLog(GLuint object, GetLengthFn getLength, GetLogFn getLog)
{
    if (!getLength || !getLog)
        return;  // entry points missing: callers have reported it
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 2)
        return;  // nothing but the terminating NUL
    std::unique_ptr<char[]> text(new (std::nothrow) char[length]);
    if (!text) {
        LogError("Could not allocate InfoLog buffer.");
        return;
    }
    text[0] = '\0';
    getLog(object, length, nullptr, text.get());
    LogError("InfoLog:\n%s\n", text.get());
}

}  // namespace

void PrintShaderInfoLog(GLuint shader)
{
    PrintInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

void PrintProgramInfoLog(GLuint program)
{
    PrintInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
}
