// An effect: a linked GLSL program with the fixed-function state it is drawn
// with (depth test, blending, culling, depth writes) and a draw priority.
// Effects are read from .fx files, script chunks whose globals give the
// stage texts and the state. The GL program is never deleted; it lives as
// long as the context.
#pragma once

#include "Gfx/GLExtensions.h"
#include "Gfx/Shader.h"

#include <cstdint>

class RenderContext;

class Effect {
public:
    explicit Effect(RenderContext& context);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Creates the program on first use, attaches the stages, links. A failed
    // link keeps the program name; the driver's log is printed either way.
    bool Link(const Shader& vertex, const Shader& fragment);
    bool Link(const Shader& vertex, const Shader& fragment, const Shader& geometry);

    // Apply makes the program current (remembering the previous one) and sets
    // the render state; Restore makes the previous program current again and
    // leaves the render state as Apply set it. One pair per pass; no nesting.
    void Apply();
    void Restore();

    GLuint Program() const { return program; }  // 0 until Link created one
    int32_t Priority() const { return priority; }
    bool InUse() const { return inUse; }

private:
    bool LinkStages(const Shader& vertex, const Shader& fragment, const Shader* geometry);

    GLuint program = 0;
    GLuint savedProgram = 0;  // valid while inUse
    bool inUse = false;
    int32_t priority = 0;
    RenderContext& context;
    bool depthTest = true;
    bool blend = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    bool cullFace = true;
    GLenum cullMode = GL_BACK;
    bool depthMask = true;
    GLenum frontFace = GL_CCW;
};
