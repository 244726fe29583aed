// Builds an effect for tests from two stage texts, linked directly.
#pragma once

#include "Gfx/Effect.h"
#include "Gfx/Shader.h"

#include <gtest/gtest.h>

#include <memory>

// Uses EXPECT, not ASSERT, so a failed compile or link is recorded as a failure and the effect is
// still returned to the caller.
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
