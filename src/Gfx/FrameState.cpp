/*
 * Thin wrappers that keep the GL calls of the demo frame in one place.
 */
#include "Gfx/FrameState.h"

#include "Gfx/GLExtensions.h"

namespace {

GLbitfield FlagBits(float value, int shift)
{
    // The range test also rejects NaN, whose comparisons are all false; inside it the value
    // truncates toward zero, so 1.0 at shift 14 gives 0x4000 and 0.5 gives 0.
    if (!(value > -65536.0f && value < 65536.0f))
        return 0;
    return GLbitfield(int(value)) << shift;
}

}  // namespace

void BeginDemoFrame()
{
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void EndDemoFrame()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void SetScreenViewport(int width, int height)
{
    glViewport(0, 0, width, height);
}

void SetClearColor(const Vector4& color)
{
    glClearColor(color.x, color.y, color.z, color.w);
}

void ClearFlaggedBuffers(float colorFlag, float depthFlag)
{
    glDepthMask(GL_TRUE);
    glClear(FlagBits(colorFlag, 14) | FlagBits(depthFlag, 8));
}

void BeginOnePixelClip()
{
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);
}

void EndOnePixelClip()
{
    glDisable(GL_SCISSOR_TEST);
}
