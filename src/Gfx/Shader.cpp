/*
 * Compiles one GL shader stage with a prelude put in front of its text, then rewrites the driver's
 * compile log so its line numbers point into the effect file. Compile picks the desktop prelude,
 * or under Emscripten the ES prelude for the stage, and keeps prelude plus text as the source. It
 * prints the info log on success and on failure. All three preludes have 11 lines, so one
 * kPreludeLines offset places logs for each. Program link logs are printed without placing.
 */
#include "Gfx/Shader.h"

#include "Platform/Log.h"

#include <algorithm>
#include <cstdio>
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
// Pins the prelude's exact text length, so an edit to it must also revisit kDesktopPreludeLines
// below.
static_assert(sizeof(kShaderPrelude) - 1 == 167);

namespace {

// Both keep their last two lines for what differs by stage.
#define ASTER_ES_PRELUDE_HEAD     \
    "#version 300 es\n"           \
    "precision highp float;\n"    \
    "#define LOWP lowp\n"         \
    "#define MEDIUMP mediump\n"   \
    "#define HIGHP highp\n"       \
    "#define texture2D texture\n" \
    "#define textureCube texture\n"

constexpr char kEsVertexPrelude[] = ASTER_ES_PRELUDE_HEAD
    "#define texture2DLod textureLod\n"
    "#define texture2DProj textureProj\n"
    "#define attribute in\n"
    "#define varying out\n";

constexpr char kEsFragmentPrelude[] = ASTER_ES_PRELUDE_HEAD
    "#define texture2DProj textureProj\n"
    "#define varying in\n"
    "out highp vec4 aster_FragColor;\n"
    "#define gl_FragColor aster_FragColor\n";

#undef ASTER_ES_PRELUDE_HEAD

// Counts '\n' characters, so a text not ending in a newline has one line fewer than it shows.
constexpr int LineCount(const char* text)
{
    int lines = 0;
    for (; *text; ++text)
        lines += *text == '\n';
    return lines;
}
constexpr int kDesktopPreludeLines = 11;  // of kShaderPrelude, whose size is asserted above
// PlaceLine subtracts kPreludeLines, which is taken from kShaderPrelude, so an ES prelude of
// another length would shift every placed line.
static_assert(LineCount(kEsVertexPrelude) == kDesktopPreludeLines);
static_assert(LineCount(kEsFragmentPrelude) == kDesktopPreludeLines);

}  // namespace

const char* EsShaderPrelude(GLenum type)
{
    switch (type) {
    case GL_VERTEX_SHADER:
        return kEsVertexPrelude;
    case GL_FRAGMENT_SHADER:
        return kEsFragmentPrelude;
    default:
        return nullptr;
    }
}

Shader::~Shader()
{
    // glDeleteShader is a loaded entry point and may be null.
    if (name != 0 && glDeleteShader)
        glDeleteShader(name);
}

bool Shader::Compile(const char* text, GLenum type, const ShaderOrigin& origin)
{
    if (!RequireGLEntryPoints(GLFeature::ShaderPrograms, "Shader"))
        return false;
    // Reading the error flag here keeps an earlier GL error from being blamed on glShaderSource
    // below.
    if (glGetError() != GL_NO_ERROR)
        LogError("something occuered GL error.");
    // The web player compiles what the export's shader check validated.
#ifdef __EMSCRIPTEN__
    const char* prelude = EsShaderPrelude(type);
    if (!prelude) {
        LogError("WebGL2 has no such shader stage (%s)", origin.name.c_str());
        return false;
    }
#else
    const char* prelude = kShaderPrelude;
#endif
    // Kept as a member because sources points into it and Source() must return exactly what GL was
    // given; the explicit length means GL does not need the terminating NUL.
    source = std::string(prelude) + text;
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
    // Warnings matter too, so the log is printed before the status is checked.
    PrintShaderInfoLog(name, origin);
    if (status == GL_FALSE) {
        LogError("Compile is failed");
        return false;
    }
    return true;
}

namespace {

using GetLengthFn = void (*)(GLuint object, GLenum what, GLint* value);
using GetLogFn = void (*)(GLuint object, GLsizei size, GLsizei* length, GLchar* log);

// Counts over the whole array, NUL included, which gives the same 11 as the prelude's newlines.
const int kPreludeLines = int(std::count(kShaderPrelude, kShaderPrelude + sizeof kShaderPrelude, '\n'));

// The driver's log, or "" when it has none; "" too, with the reason logged,
// when there is no memory for it.
std::string InfoLogText(GLuint object, GetLengthFn getLength, GetLogFn getLog)
{
    if (!getLength || !getLog)
        return {};  // entry points missing: callers have reported it
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the NUL, so 0 or 1 means an empty log.
    if (length < 2)
        return {};  // nothing but the terminating NUL
    std::unique_ptr<char[]> text(new (std::nothrow) char[length]);
    if (!text) {
        LogError("Could not allocate InfoLog buffer.");
        return {};
    }
    // Leaves the result empty if the driver writes nothing.
    text[0] = '\0';
    getLog(object, length, nullptr, text.get());
    return text.get();
}

void PrintInfoLog(const std::string& text)
{
    if (!text.empty())
        LogError("InfoLog:\n%s\n", text.c_str());
}

// Reads "<source>:<line>(<column>):" at the start of line; the line number
// and where the rest of the message starts, or false.
bool ReadPlace(const std::string& line, int& number, size_t& rest)
{
    int source = 0, column = 0, used = 0;
    // %n is not counted in sscanf's return value, so 3 means all three numbers were read and used
    // holds the length of the matched prefix.
    if (std::sscanf(line.c_str(), "%d:%d(%d):%n", &source, &number, &column, &used) != 3 || used == 0)
        return false;
    rest = size_t(used);
    return true;
}

std::string PlaceLine(const std::string& line, const ShaderOrigin& origin)
{
    int driverLine = 0;
    size_t rest = 0;
    // A line that names the prelude itself has no place in the effect file and keeps the driver's
    // numbering.
    if (!ReadPlace(line, driverLine, rest) || driverLine <= kPreludeLines)
        return line;
    const int placed = origin.firstLine + driverLine - kPreludeLines - 1;
    return origin.name + ":" + std::to_string(placed) + ":" + line.substr(rest);
}

}  // namespace

std::string PlaceShaderLog(const std::string& log, const ShaderOrigin& origin)
{
    std::string placed;
    size_t start = 0;
    // Each line is placed on its own, and the newlines between lines are kept, including a
    // trailing one; an empty log stays empty.
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        placed += PlaceLine(log.substr(start, end - start), origin);
        if (end < log.size())
            placed += '\n';
        start = end + 1;
    }
    return placed;
}

void PrintShaderInfoLog(GLuint shader, const ShaderOrigin& origin)
{
    PrintInfoLog(PlaceShaderLog(InfoLogText(shader, glGetShaderiv, glGetShaderInfoLog), origin));
}

void PrintProgramInfoLog(GLuint program)
{
    PrintInfoLog(InfoLogText(program, glGetProgramiv, glGetProgramInfoLog));
}
