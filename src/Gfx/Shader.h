// One compiled shader stage. It lives only while an effect is being built:
// destroying it deletes the GL shader (a program it is attached to keeps it).
#pragma once

#include "Gfx/GLExtensions.h"

#include <string>

// Put in front of every stage text: GLSL 1.20, with LOWP, MEDIUMP and HIGHP
// usable as precision qualifiers (empty on desktop GL).
extern const char kShaderPrelude[];

// What stands in front of a stage text for WebGL2: GLSL ES 3.00 with the
// precision qualifiers, and macros that turn the desktop GLSL 1.20 an
// effect is written in into its ES 3.00 equivalent where that is only a
// change of names (attribute and varying become in and out, texture2D and
// its kin texture, gl_FragColor a declared output). As many lines as
// kShaderPrelude, so the lines of a log are placed alike. Null for a stage
// WebGL2 does not have (geometry).
const char* EsShaderPrelude(GLenum type);

// Where a stage text comes from, so that the driver's messages point into
// it: the name its lines are given (an effect file) and the line of that
// file on which the text's first line stands.
struct ShaderOrigin {
    std::string name = "shader";
    int firstLine = 1;
};

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles the prelude followed by text as a stage of the given type
    // (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER_ARB).
    // Logs the driver's info log whenever it has one, its line numbers
    // placed in origin (see PlaceShaderLog).
    bool Compile(const char* text, GLenum type, const ShaderOrigin& origin = {});

    GLuint Name() const { return name; }                  // 0 when none
    const std::string& Source() const { return source; }  // as handed to GL

private:
    GLuint name = 0;
    std::string source;
};

// Log the driver's compile or link log as "InfoLog:\n<text>\n" when it is
// not empty; a compile log with its line numbers placed in origin.
void PrintShaderInfoLog(GLuint shader, const ShaderOrigin& origin = {});
void PrintProgramInfoLog(GLuint program);

// The lines of a compile log that name a line of the stage, as Mesa writes
// them ("0:19(17): error: ..."), rewritten to name the line in origin: the
// prelude's lines are taken off, so for a text on lines 16 and on of
// pulse.fx that reads "pulse.fx:23: error: ...". Other lines are kept.
std::string PlaceShaderLog(const std::string& log, const ShaderOrigin& origin);
