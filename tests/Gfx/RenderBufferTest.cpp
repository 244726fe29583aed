/*
 * Checks RenderBuffer against GL itself. The fixture makes a RenderContext and clears pending GL
 * errors, and its helpers read texture state back. One test walks every colour name against every
 * depth name. It compares the format table with the internal formats GL reports and requires a
 * complete framebuffer with nothing printed. The other test binds an inner target inside an outer
 * one and clears it, then checks the viewport, the binding restored on unbind and the cleared
 * values in both textures.
 */
#include "Gfx/RenderBuffer.h"

#include "CaptureStdout.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class RenderBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        // glGetError returns one pending flag per call, so it loops until GL_NO_ERROR.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // Saves and restores the 2D binding, so asking about a texture leaves any binding in place.
    static GLint LevelParameter(GLuint texture, GLenum parameter)
    {
        GLint saved = 0, value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, GLuint(saved));
        return value;
    }

    // count must cover width × height × components of level 0, since glGetTexImage writes them
    // all; GL_FLOAT turns 8-bit channels into 0..1.
    static std::vector<float> ReadTexture(GLuint texture, GLenum format, size_t count)
    {
        std::vector<float> values(count);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return values;
    }

    std::unique_ptr<RenderContext> context;
};

struct ColorCase {
    const char* name;
    GLint internalFormat;
    int bits, channels;
};

// Lower-case and empty names are expected to give the RGBA8 entry; R32F is one luminance channel.
const ColorCase kColorCases[] = {
    {"RGBA8", GL_RGBA, 32, 4},
    {"RGBA32F", GL_RGBA32F_ARB, 128, 4},
    {"RGBA16F", GL_RGBA16F_ARB, 64, 4},
    {"R32F", GL_LUMINANCE32F_ARB, 32, 1},
    {"rgba8", GL_RGBA, 32, 4},  // names are case-sensitive
    {"", GL_RGBA, 32, 4},
};

struct DepthCase {
    const char* name;
    GLint internalFormat;
};

// The empty name and the unlisted D32 both give plain GL_DEPTH_COMPONENT.
const DepthCase kDepthCases[] = {
    {"D24", GL_DEPTH_COMPONENT24},
    {"D16", GL_DEPTH_COMPONENT16},
    {"", GL_DEPTH_COMPONENT},
    {"D32", GL_DEPTH_COMPONENT},
};

}  // namespace

TEST_F(RenderBufferTest, EveryColourAndDepthNameGivesACompleteFramebuffer)
{
    for (const ColorCase& color : kColorCases) {
        const ColorFormat& format = ColorFormatNamed(color.name);
        EXPECT_EQ(format.internalFormat, color.internalFormat) << color.name;
        EXPECT_EQ(format.bitsPerPixel, color.bits) << color.name;
        EXPECT_EQ(format.channels, color.channels) << color.name;
        for (const DepthCase& depth : kDepthCases) {
            SCOPED_TRACE(std::string(color.name) + " / " + depth.name);
            CaptureStdout out;
            RenderBuffer buffer(*context, "target", color.name, depth.name, 64, 32);
            FrameBufferObject& fbo = buffer.FrameBuffer();
            EXPECT_EQ(buffer.Name(), "target");
            EXPECT_EQ(fbo.Status(), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
            EXPECT_EQ(LevelParameter(fbo.ColorTexture(), GL_TEXTURE_INTERNAL_FORMAT), color.internalFormat);
            EXPECT_EQ(LevelParameter(fbo.DepthTexture(), GL_TEXTURE_INTERNAL_FORMAT), depth.internalFormat);
            EXPECT_EQ(LevelParameter(fbo.DepthTexture(), GL_TEXTURE_WIDTH), 64);
            EXPECT_EQ(LevelParameter(fbo.ColorTexture(), GL_TEXTURE_HEIGHT), 32);
            // Fallback names must not print anything either.
            EXPECT_EQ(out.Finish(), "");
        }
    }
}

TEST_F(RenderBufferTest, DrawingReachesBothTexturesAndTheOuterTargetComesBack)
{
    RenderBuffer outer(*context, "outer", "RGBA8", "D24", 16, 16);
    for (const ColorCase& color : kColorCases) {
        SCOPED_TRACE(color.name);
        RenderBuffer buffer(*context, "target", color.name, "D24", 8, 4);
        outer.BindTarget();
        // The inner target is bound while the outer one is, and the viewport must become its 8 by
        // 4.
        buffer.BindTarget();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 8, 4}));
        glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
        glClearDepth(0.25);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Unbinding the inner target must bring back the outer framebuffer, not 0.
        buffer.FrameBuffer().UnbindTarget();

        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        EXPECT_EQ(GLuint(bound), outer.FrameBuffer().Name());
        outer.FrameBuffer().UnbindTarget();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        EXPECT_EQ(bound, 0);

        // 8 × 4 pixels × 4 channels make 128 floats; the red of pixel 31, the last, is at 4 × 31.
        std::vector<float> rgba = ReadTexture(buffer.FrameBuffer().ColorTexture(), GL_RGBA, 8 * 4 * 4);
        const float step = 1.5f / 255;  // 8-bit targets may round either way
        EXPECT_NEAR(rgba[0], 0.3f, step);
        EXPECT_NEAR(rgba[4 * 31], 0.3f, step);  // the far corner too
        std::vector<float> depth = ReadTexture(buffer.FrameBuffer().DepthTexture(), GL_DEPTH_COMPONENT, 8 * 4);
        EXPECT_NEAR(depth[0], 0.25f, 1e-3);
        EXPECT_NEAR(depth[31], 0.25f, 1e-3);
    }
}
