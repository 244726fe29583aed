#include "Platform/GLProc.h"
#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Runs in a fresh process with no DISPLAY: the context must not need X.
int ClearAndReadBack()
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    HeadlessWindow window(64, 32);
    if (!window.IsValid() || window.GetWidth() != 64 || window.GetHeight() != 32)
        return 1;
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.Present();
    unsigned char pixel[4] = {};
    glReadPixels(63, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (pixel[0] != 255 || pixel[1] < 127 || pixel[1] > 128 || pixel[2] != 0)
        return 2;
    return glGetError() == GL_NO_ERROR ? 0 : 3;
}

}  // namespace

TEST(HeadlessWindow, ClearsAndReadsBackWithoutADisplay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit(ClearAndReadBack()), testing::ExitedWithCode(0), "");
}

TEST(HeadlessWindow, GivesACompatibilityContextWithDepthAndStencil)
{
    HeadlessWindow window(16, 16);
    ASSERT_TRUE(window.IsValid());
    GLint profile = 0, depth = 0, stencil = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
    EXPECT_NE(GetGLProcAddress("glUseProgram"), nullptr);
    EXPECT_TRUE(GetPlatformCapabilities().offscreenSurfaces);
}

// Presenting waits for the frame, as a window's swap does; otherwise a loop
// of frames would run ahead of the renderer and queue frames without bound.
TEST(HeadlessWindow, PresentWaitsUntilTheFrameIsDrawn)
{
    HeadlessWindow window(1024, 1024);
    ASSERT_TRUE(window.IsValid());
    auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(GetGLProcAddress("glFenceSync"));
    auto getSync = reinterpret_cast<PFNGLGETSYNCIVPROC>(GetGLProcAddress("glGetSynciv"));
    auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(GetGLProcAddress("glDeleteSync"));
    ASSERT_TRUE(fenceSync && getSync && deleteSync);
    // Enough blended full-screen squares to keep the renderer busy for a while.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 200; ++i) {
        glColor4f(float(i % 2), 0.5f, 0.0f, 0.5f);
        glRecti(-1, -1, 1, 1);
    }
    glDisable(GL_BLEND);
    GLsync frameDrawn = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    window.Present();
    GLint status = 0;
    getSync(frameDrawn, GL_SYNC_STATUS, 1, nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    deleteSync(frameDrawn);
}
