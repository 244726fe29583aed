/*
 * Checks Texture against the GL state it leaves. SetUp binds a fresh sentinel texture, so each
 * test can check that a Texture call put the previous 2D binding back. Read binds a texture, reads
 * its level-0 size and its bytes as BGRA, then rebinds the sentinel. The tests cover the defaults
 * of a sized texture, uploads to unsized and sized textures, Resize, and deletion on destruction.
 */
#include "Gfx/Texture.h"

#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
        glGenTextures(1, &sentinel);
        glBindTexture(GL_TEXTURE_2D, sentinel);  // what every operation must leave bound
    }
    void TearDown() override
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &sentinel);
    }

    GLint Bound() const
    {
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return bound;
    }

    // Size and B, G, R, A contents of a texture as GL holds it.
    struct Contents {
        GLint width = 0, height = 0;
        std::vector<uint8_t> bgra;
    };
    Contents Read(GLuint name)
    {
        Contents c;
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &c.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &c.height);
        // Four bytes per pixel, so a 3 by 2 texture needs 24.
        c.bgra.resize(size_t(c.width) * c.height * 4);
        // Rows are read back with no padding between them.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, c.bgra.data());
        glBindTexture(GL_TEXTURE_2D, sentinel);
        return c;
    }

    std::unique_ptr<RenderContext> context;
    GLuint sentinel = 0;
};

}  // namespace

TEST_F(TextureTest, DefaultTextureHasLinearClampedStorageAtOnce)
{
    // A sized texture has storage and a name at once, and making it leaves the sentinel bound.
    Texture texture(*context, 4, 4);
    ASSERT_NE(texture.Name(), 0u);
    EXPECT_EQ(Bound(), GLint(sentinel));

    glBindTexture(GL_TEXTURE_2D, texture.Name());
    struct {
        GLenum parameter;
        GLint expected;
    } parameters[] = {
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
    };
    for (const auto& p : parameters) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, p.parameter, &value);
        EXPECT_EQ(value, p.expected) << std::hex << p.parameter;
    }
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, sentinel);

    // 64 bytes are 4 × 4 pixels of 4 bytes each.
    std::vector<uint8_t> white(64, 0xFF);
    EXPECT_TRUE(texture.Upload(white.data(), 4, 4));
    Contents c = Read(texture.Name());
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.height, 4);
    EXPECT_EQ(c.bgra, white);
}

TEST_F(TextureTest, UploadsKeepTheBytesAndThePreviousBinding)
{
    const std::vector<uint8_t> first = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // bottom row
                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const std::vector<uint8_t> second = {0xFF, 0, 0, 0x80};
    // A texture made without a size has name 0 until its first Upload.
    Texture a(*context), b(*context);
    EXPECT_EQ(a.Name(), 0u);
    ASSERT_TRUE(a.Upload(first.data(), 3, 2));
    // b gets one pixel, read back as B 0xFF, G 0, R 0, A 0x80.
    ASSERT_TRUE(b.Upload(second.data(), 1, 1));
    EXPECT_EQ(Bound(), GLint(sentinel));
    EXPECT_EQ(a.Width(), 3);
    EXPECT_EQ(a.Height(), 2);

    Contents c = Read(a.Name());
    EXPECT_EQ(c.width, 3);
    EXPECT_EQ(c.height, 2);
    EXPECT_EQ(c.bgra, first);  // rows arrive in memory order: the first is the bottom one
    EXPECT_EQ(Read(b.Name()).bgra, second);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, UploadToExistingStorageUsesTheStoredSize)
{
    Texture texture(*context, 4, 4);
    std::vector<uint8_t> pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    // The 2 by 2 passed here does not shape the upload: the 4 by 4 storage stays and all 64 bytes
    // are expected in it.
    texture.Upload(pixels.data(), 2, 2);
    EXPECT_EQ(texture.Width(), 4);
    Contents c = Read(texture.Name());
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.bgra, pixels);
}

TEST_F(TextureTest, ResizeMakesNewStorageOnlyForANewSize)
{
    Texture texture(*context, 4, 4);
    std::vector<uint8_t> pixels(64, 0x7F);
    texture.Upload(pixels.data(), 4, 4);
    // Resizing to the size it already has must keep the uploaded bytes.
    texture.Resize(4, 4);
    EXPECT_EQ(Read(texture.Name()).bgra, pixels);  // same storage, contents kept

    // A new size gives 8 by 2 storage and still leaves the sentinel bound.
    texture.Resize(8, 2);
    Contents c = Read(texture.Name());
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.height, 2);
    EXPECT_EQ(Bound(), GLint(sentinel));
}

TEST_F(TextureTest, DestructionDeletesTheGLTexture)
{
    GLuint name = 0;
    {
        Texture texture(*context, 4, 4);
        name = texture.Name();
        EXPECT_TRUE(glIsTexture(name));
    }
    // glIsTexture is false once the Texture is gone, so its destructor deleted the name.
    EXPECT_FALSE(glIsTexture(name));
}
