// Live development's preview scale: a demo drawn at a half or a quarter of
// its size a side, so that a machine without a GPU edits at a fluid rate.
// Only the pixels change: the script's screen and its buffers' declared
// sizes, the records and the budget stay, and a capture never scales.
#include "Demo/Demo.h"

#include "Gfx/FrameBufferObject.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderBuffer.h"

void Demo::SetPreviewScale(int scale)
{
    context.SetPreviewScale(scale);
    for (const auto& [name, buffer] : buffers)
        buffer->SetScale(scale);
    MakeScreenTarget();
}

void Demo::MakeScreenTarget()
{
    const int scale = context.PreviewScale();
    if (scale == 1) {
        screenTarget.reset();
        return;
    }
    const int w = ScaledSide(width, scale);
    const int h = ScaledSide(height, scale);
    if (screenTarget && screenTarget->Width() == w && screenTarget->Height() == h)
        return;
    // As the window's own framebuffer: colour and 24-bit depth.
    screenTarget =
        std::make_unique<FrameBufferObject>(renderContext, w, h, ColorFormatNamed("RGBA8"), DepthFormatNamed("D24"));
    screenTarget->CreateFrameBuffer();
}

void Demo::BeginScreen()
{
    if (screenTarget)
        screenTarget->BindTarget();
}

void Demo::EndScreen()
{
    if (!screenTarget)
        return;
    screenTarget->UnbindTarget();
    if (!screenTarget->StretchOntoScreen(width, height))
        SetPreviewScale(1);  // the line is logged; the next frame draws at full scale
    SetScreenViewport(width, height);
}
