// Setting a uniform of a linked program by name, the one place that decides
// what a name the program lacks means: GL gives location -1 for it (a name
// it never had, or one the compiler optimised away), and the value is then
// not set. Each call looks the name up; the program must be current.
#pragma once

#include "Core/Matrix4.h"
#include "Gfx/GLExtensions.h"

inline bool UniformFound(GLint location)
{
    return location != -1;
}

inline void SetUniform(GLuint program, const char* name, int value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (UniformFound(location))
        glUniform1i(location, value);
}

inline void SetUniform(GLuint program, const char* name, float value)
{
    const GLint location = glGetUniformLocation(program, name);
    if (UniformFound(location))
        glUniform1f(location, value);
}

inline void SetUniform(GLuint program, const char* name, const float vector[4])
{
    const GLint location = glGetUniformLocation(program, name);
    if (UniformFound(location))
        glUniform4f(location, vector[0], vector[1], vector[2], vector[3]);
}

inline void SetUniform(GLuint program, const char* name, const Vector4& v)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    SetUniform(program, name, values);
}

// A matrix goes to GL even when its name is not found: GL defines location
// -1 as ignored, and the draw list's replay has always made that call.
inline void SetUniformMatrix(GLuint program, const char* name, const float matrix[16])
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, matrix);
}
