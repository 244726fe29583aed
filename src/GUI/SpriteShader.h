// The one GLSL program all launcher drawing uses: pixel-space quads with a
// vertex colour, sampling the bound texture either as colour ("mono" 0, the
// skin) or as white coverage from its red channel ("mono" 1, text).
#pragma once

#include "Gfx/RenderContext.h"

class SpriteShader {
public:
    // Compiles and links; problems are printed and leave the program unusable.
    explicit SpriteShader(RenderContext& context);
    ~SpriteShader();
    SpriteShader(const SpriteShader&) = delete;
    SpriteShader& operator=(const SpriteShader&) = delete;

    // Makes the program current, remembering the one that was.
    void Begin();
    // Makes the remembered program current again.
    void End();

    // Uniforms by name, for the program made current by Begin.
    void SetMatrix(const char* name, const float matrix[16]);
    void SetInt(const char* name, int value);
    void SetFloat(const char* name, float value);

    GLuint Program() const { return program; }
    bool InUse() const { return inUse; }

private:
    GLuint program = 0;     // 0 until linked
    GLint savedProgram = 0; // valid between Begin and End
    bool inUse = false;
    bool usable = false;    // the driver has every entry point the program needs
    RenderContext& renderContext;
};
