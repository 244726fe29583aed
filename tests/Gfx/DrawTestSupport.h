// Helpers of the drawing tests: an effect linked from two stage texts, and a
// clean screen to draw on, whatever earlier tests in this binary left behind.
#pragma once

#include "Gfx/Effect.h"
#include "Gfx/Shader.h"

#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<Effect> LinkTestEffect(RenderContext& context, const char* vertexText,
                                              const char* fragmentText)
{
    Shader vertex, fragment;
    EXPECT_TRUE(vertex.Compile(vertexText, GL_VERTEX_SHADER));
    EXPECT_TRUE(fragment.Compile(fragmentText, GL_FRAGMENT_SHADER));
    auto effect = std::make_unique<Effect>(context);
    EXPECT_TRUE(effect->Link(vertex, fragment));
    return effect;
}

// The window as the target, the full viewport, texture unit 0, cleared black
// with the farthest depth.
inline void ClearHeadlessScreen()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kHeadlessWidth, kHeadlessHeight);
    glActiveTexture(GL_TEXTURE0);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
