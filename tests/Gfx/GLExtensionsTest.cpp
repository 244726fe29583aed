/*
 * Covers extension lookup and entry-point loading. ExtensionStringContains is run against a table
 * of whole-word cases, and HasGLExtension and LoadGLExtensions run on the headless context.
 * RequireGLEntryPoints must fail with one line when a needed pointer is null, and
 * RenderContext::BindTexture must act on the active unit.
 */
#include "Gfx/GLExtensions.h"
#include "Gfx/RenderContext.h"
#include "Platform/GLProc.h"

#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <string>

// A name matches when the character after it is a blank or the end of the string; the character
// before it is not checked. In GL_ARB_aGL_ARB_a the first hit is followed by G, but the second
// ends the string, so it matches.
TEST(ExtensionStringContains, WholeWordRule)
{
    struct {
        const char* extensions;
        const char* name;
        bool expected;
    } cases[] = {
        {"GL_ARB_a GL_ARB_b", "GL_ARB_a", true},
        {"GL_ARB_a GL_ARB_b", "GL_ARB_b", true},                   // last word, ends the string
        {"GL_ARB_ab", "GL_ARB_a", false},                          // only the start of a longer name
        {"GL_ARB_ab GL_EXT_x GL_ARB_a", "GL_ARB_a", true},         // a later exact occurrence counts
        {"GL_ARB_ab GL_ARB_a_c", "GL_ARB_a", false},
        {"XGL_ARB_a", "GL_ARB_a", true},                           // only the character after is checked
        {"GL_ARB_aGL_ARB_a", "GL_ARB_a", true},
        {"", "GL_ARB_a", false},
        {nullptr, "GL_ARB_a", false},                              // a null string contains nothing
        {"GL_ARB_a ", "", false},
        {"GL_ARB_a\tGL_ARB_b", "GL_ARB_a", false},                 // only a blank separates
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionStringContains(c.extensions, c.name), c.expected)
            << "'" << (c.extensions ? c.extensions : "(null)") << "' / '" << c.name << "'";
}

TEST(GLExtensions, AllGroupsResolveOnHeadlessContext)
{
    RequireHeadlessGL();
    EXPECT_TRUE(HasGLExtension("GL_ARB_multitexture"));
    EXPECT_TRUE(GetPlatformCapabilities().offscreenSurfaces);  // from the platform layer
    // A prefix of an advertised name is not reported as present.
    EXPECT_FALSE(HasGLExtension("GL_ARB_multi"));
    ASSERT_TRUE(LoadGLExtensions());

    for (GLFeature feature : {GLFeature::Multitexture, GLFeature::Framebuffers, GLFeature::FramebufferBlit,
                              GLFeature::BufferObjects, GLFeature::ShaderPrograms})
        EXPECT_TRUE(RequireGLEntryPoints(feature, "test"));
    EXPECT_NE(glBlendFuncSeparateEXT, nullptr);
    EXPECT_NE(glBlendColor, nullptr);
    EXPECT_NE(glBlendEquation, nullptr);
    EXPECT_NE(glStencilMaskSeparate, nullptr);
}

TEST(GLExtensions, MissingEntryPointFailsTheCallerWithOneLine)
{
    RequireHeadlessGL();
    ASSERT_TRUE(LoadGLExtensions());
    // The pointer is put back before any check, so a failure cannot leave it null for later tests.
    const auto saved = glUseProgram;
    glUseProgram = nullptr;
    testing::internal::CaptureStdout();
    const bool ready = RequireGLEntryPoints(GLFeature::ShaderPrograms, "Effect");
    const std::string out = testing::internal::GetCapturedStdout();
    glUseProgram = saved;
    EXPECT_FALSE(ready);
    EXPECT_EQ(out, "[ERR] Effect: the GL driver does not provide glUseProgram\n\n");
    EXPECT_TRUE(RequireGLEntryPoints(GLFeature::BufferObjects, "test"));
}

// Each unit keeps its own binding: BindTexture binds on whichever unit is active, as the reads of
// unit 0 and then unit 1 show.
TEST(RenderContext, ResolvesEntryPointsAndBindsTextures)
{
    RequireHeadlessGL();
    RenderContext context;
    ASSERT_TRUE(RequireGLEntryPoints(GLFeature::Multitexture, "test"));

    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE1);
    context.BindTexture(textures[1]);
    glActiveTexture(GL_TEXTURE0);
    context.BindTexture(textures[0]);

    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(textures[0]));
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(textures[1]));

    // Both units are unbound and unit 0 is left active before the textures are deleted.
    context.BindTexture(0);
    glActiveTexture(GL_TEXTURE0);
    context.BindTexture(0);
    glDeleteTextures(2, textures);
}
