// Setting a uniform of a linked program, the one place that decides what a
// name the program lacks means: GL gives location -1 for it (a name it never
// had, or one the compiler optimised away), and the value is then not set.
// The name forms look the name up on each call; the location forms take a
// location looked up before, which stays valid as long as the program is not
// linked again. The program must be current.
//
// Every path keeps a uniform name to its first kMaxUniformName characters,
// the draw list's as the effects': a longer name means what its kept part
// means, so a name works or fails alike whichever path sets it.
#pragma once

#include "Core/Matrix4.h"
#include "Gfx/GLExtensions.h"

#include <cstddef>
#include <cstring>

constexpr size_t kMaxUniformName = 31;

// The location of name, cut to kMaxUniformName characters, in program.
inline GLint UniformLocation(GLuint program, const char* name)
{
    char kept[kMaxUniformName + 1];
    std::strncpy(kept, name, kMaxUniformName);
    kept[kMaxUniformName] = '\0';
    return glGetUniformLocation(program, kept);
}

inline bool UniformFound(GLint location)
{
    return location != -1;
}

inline void SetUniformAt(GLint location, int value)
{
    if (UniformFound(location))
        glUniform1i(location, value);
}

inline void SetUniformAt(GLint location, const float vector[4])
{
    if (UniformFound(location))
        glUniform4f(location, vector[0], vector[1], vector[2], vector[3]);
}

// A matrix goes to GL even when its name is not found: GL defines location
// -1 as ignored, and the draw list's replay has always made that call.
inline void SetUniformMatrixAt(GLint location, const float matrix[16])
{
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

inline void SetUniform(GLuint program, const char* name, int value)
{
    SetUniformAt(UniformLocation(program, name), value);
}

inline void SetUniform(GLuint program, const char* name, float value)
{
    const GLint location = UniformLocation(program, name);
    if (UniformFound(location))
        glUniform1f(location, value);
}

inline void SetUniform(GLuint program, const char* name, const float vector[4])
{
    SetUniformAt(UniformLocation(program, name), vector);
}

inline void SetUniform(GLuint program, const char* name, const Vector4& v)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    SetUniform(program, name, values);
}

inline void SetUniformMatrix(GLuint program, const char* name, const float matrix[16])
{
    SetUniformMatrixAt(UniformLocation(program, name), matrix);
}
