// Shared set-up of the draw list tests: a render context on the headless GL
// context, effects loaded from .fx text with a chosen priority, and the
// spies on every table entry the draw list and the buffers call.
#pragma once

#include "Gfx/DrawList.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include "GLSpy.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Draws "pos" moved by "world", in "tag" plus the texture read through "tex".
inline std::string TestEffectText(int priority)
{
    return "VertexShader = [[attribute vec2 pos; uniform mat4 world;\n"
           "void main() { gl_Position = world * vec4(pos, 0.0, 1.0); }]]\n"
           "FragmentShader = [[uniform vec4 tag; uniform sampler2D tex;\n"
           "void main() { gl_FragColor = tag * texture2D(tex, vec2(0.5)); }]]\n"
           "DepthTest = false\n"
           "Priority = " +
           std::to_string(priority) + "\n";
}

struct DrawListSpies {
    GL_SPY(glUseProgram);
    GL_SPY(glDisableVertexAttribArray);
    GL_SPY(glEnableVertexAttribArray);
    GL_SPY(glVertexAttribPointer);
    GL_SPY(glGetAttribLocation);
    GL_SPY(glBindBufferARB);
    GL_SPY(glGetUniformLocation);
    GL_SPY(glUniform1i);
    GL_SPY(glUniform4f);
    GL_SPY(glUniformMatrix4fv);
};

class DrawListTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        list = std::make_unique<DrawList>(*context);
        GLCallLog().clear();
    }

    Effect* LoadEffect(int priority)
    {
        effects.push_back(std::make_unique<Effect>(*context));
        EXPECT_TRUE(effects.back()->Load(TestEffectText(priority).c_str()));
        return effects.back().get();
    }

    // Two priority-0 effects, the first with the lower program name.
    std::pair<Effect*, Effect*> LoadOrderedPair()
    {
        Effect* a = LoadEffect(0);
        Effect* b = LoadEffect(0);
        return a->Program() < b->Program() ? std::pair{a, b} : std::pair{b, a};
    }

    static std::string Use(const Effect* effect) { return "glUseProgram(" + std::to_string(effect->Program()) + ")"; }

    std::unique_ptr<RenderContext> context;
    std::vector<std::unique_ptr<Effect>> effects;
    std::unique_ptr<DrawList> list;
};
