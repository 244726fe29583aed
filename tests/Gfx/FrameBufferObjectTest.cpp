/*
 * Tests FrameBufferObject creation and binding on the headless context. Zero-sized and oversized
 * targets fail to create, and a GL error pending before creation is reported without stopping it.
 * BindColorTexture and BindDepthTexture leave their unit active, and destruction deletes both
 * textures. Messages are checked through captured stdout. SetUp drains pending GL errors so that
 * each test sees only the errors it causes, and Make builds an RGBA8 colour and D24 depth target
 * of the given size.
 */
#include "Gfx/FrameBufferObject.h"

#include "CaptureStdout.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FrameBufferObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    std::unique_ptr<FrameBufferObject> Make(int32_t width, int32_t height)
    {
        return std::make_unique<FrameBufferObject>(*context, width, height, ColorFormatNamed("RGBA8"),
                                                   DepthFormatNamed("D24"));
    }

    static GLint Integer(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static std::vector<GLint> Viewport()
    {
        std::vector<GLint> viewport(4);
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        return viewport;
    }

    std::unique_ptr<RenderContext> context;
};

}  // namespace

// Both a zero width and a zero height fail creation without a message. BindTarget then leaves
// framebuffer 0 bound yet still sets the viewport to the requested size.
TEST_F(FrameBufferObjectTest, ZeroSizedTargetNeverBindsButSetsItsViewport)
{
    for (auto size : {std::pair{0, 16}, std::pair{16, 0}}) {
        CaptureStdout out;
        auto fbo = Make(size.first, size.second);
        EXPECT_FALSE(fbo->CreateFrameBuffer());
        fbo->BindTarget();
        EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(Viewport(), (std::vector<GLint>{0, 0, size.first, size.second}));
        EXPECT_EQ(out.Finish(), "");
    }
}

TEST_F(FrameBufferObjectTest, FailedColourTextureIsReportedAndTheFirstBindSaysSo)
{
    // Twice the largest texture size makes the colour texture fail. Across creation and two binds
    // only two lines appear, so the second bind adds nothing.
    int32_t tooWide = Integer(GL_MAX_TEXTURE_SIZE) * 2;
    auto fbo = Make(tooWide, 1);
    CaptureStdout out;
    EXPECT_FALSE(fbo->CreateFrameBuffer());
    // No status is recorded and no depth texture is made once the colour texture fails.
    EXPECT_EQ(fbo->Status(), 0u);
    EXPECT_EQ(fbo->DepthTexture(), 0u);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);  // the new framebuffer is not left bound
    fbo->BindTarget();
    fbo->BindTarget();
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(out.Finish(),
              "[src/Gfx/FrameBufferObject]CreateTexture error=501\n"
              "[src/Gfx/FrameBufferObject] CreateFrameBuffer error\n");
    glGetError();  // the oversized viewport
}

// The error raised by the bad enum is printed with its code before creation, which still succeeds.
TEST_F(FrameBufferObjectTest, PendingGLErrorIsReportedAndCreationGoesOn)
{
    glBindTexture(0x1234, 0);  // GL_INVALID_ENUM
    auto fbo = Make(4, 4);
    CaptureStdout out;
    EXPECT_TRUE(fbo->CreateFrameBuffer());
    EXPECT_EQ(out.Finish(), "Something GL error[src/Gfx/FrameBufferObject]=500\n");
}

// Checking unit 2 again after the depth bind shows that each texture landed on its own unit.
// Cleanup unbinds both units and returns to unit 0.
TEST_F(FrameBufferObjectTest, TexturesBindToTheRequestedUnitWhichStaysActive)
{
    auto fbo = Make(4, 4);
    ASSERT_TRUE(fbo->CreateFrameBuffer());
    fbo->BindColorTexture(2);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(fbo->ColorTexture()));
    fbo->BindDepthTexture(3);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(fbo->DepthTexture()));
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), GLint(fbo->ColorTexture()));
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(FrameBufferObjectTest, DestructionDeletesTheTextures)
{
    auto fbo = Make(4, 4);
    ASSERT_TRUE(fbo->CreateFrameBuffer());
    GLuint color = fbo->ColorTexture(), depth = fbo->DepthTexture();
    EXPECT_TRUE(glIsTexture(color));
    fbo.reset();
    EXPECT_FALSE(glIsTexture(color));
    EXPECT_FALSE(glIsTexture(depth));
}
