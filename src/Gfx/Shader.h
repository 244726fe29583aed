// One compiled shader stage. It lives only while an effect is being built:
// destroying it deletes the GL shader (a program it is attached to keeps it).
#pragma once

#include "Gfx/GLExtensions.h"

#include <string>

// Put in front of every stage text: GLSL 1.20, with LOWP, MEDIUMP and HIGHP
// usable as precision qualifiers (empty on desktop GL).
extern const char kShaderPrelude[];

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles the prelude followed by text as a stage of the given type
    // (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER_ARB).
    // Logs the driver's info log whenever it has one.
    bool Compile(const char* text, GLenum type);

    GLuint Name() const { return name; }                  // 0 when none
    const std::string& Source() const { return source; }  // as handed to GL

private:
    GLuint name = 0;
    std::string source;
};

// Log the driver's compile or link log as "InfoLog:\n<text>\n" when it is
// not empty.
void PrintShaderInfoLog(GLuint shader);
void PrintProgramInfoLog(GLuint program);
