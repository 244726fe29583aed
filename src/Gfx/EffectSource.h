// What an effect file gives once its script has run: the stage texts, where
// each stands in the file, and the render state. An effect is built from it
// (Effect::Build); a demo exported for the web carries these in place of the
// effect files' scripts, which no browser runs.
#pragma once

#include "Gfx/GLExtensions.h"
#include "Gfx/Shader.h"

#include <cstdint>
#include <string>

// The fixed-function state an effect is drawn with, and its draw priority;
// the defaults are those of an effect file that sets no key.
struct EffectState {
    int32_t priority = 0;
    bool depthTest = true;
    bool blend = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    bool cullFace = true;
    GLenum cullMode = GL_BACK;
    bool depthMask = true;
    GLenum frontFace = GL_CCW;
};

struct EffectSource {
    bool ran = false;  // the script ran; false: the effect gets no program and the default state
    std::string vertex;
    std::string fragment;
    std::string geometry;  // empty: none
    ShaderOrigin vertexOrigin;
    ShaderOrigin fragmentOrigin;
    ShaderOrigin geometryOrigin;
    EffectState state;
};
