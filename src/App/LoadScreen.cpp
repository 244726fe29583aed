#include "App/LoadScreen.h"

#include "Gfx/FrameState.h"
#include "Platform/CoreWindow.h"
#include "Platform/Interrupt.h"
#include "Platform/TickCount.h"

namespace {

// Reports come as fast as resources load; a frame for each could cost more
// than the load itself where Present waits for the display.
constexpr uint32_t kRedrawMs = 40;

}  // namespace

LoadScreen::LoadScreen(CoreWindowPlatform& appWindow, SimpleGUI::GUIManager& gui) : window(appWindow), bar(gui)
{
}

bool LoadScreen::OnProgress(int done, int total)
{
    fraction = total > 0 ? float(done) / float(total) : 1.0f;
    if (!PumpEvents() || InterruptSignal() != 0)
        stopped = true;
    if (!stopped && (!drawn || GetTickCountMs() - lastDraw >= kRedrawMs))
        window.OnDraw();
    return !stopped;
}

void LoadScreen::Draw()
{
    SetScreenViewport(window.GetWidth(), window.GetHeight());
    BeginDemoFrame();  // black, as a frame of the launcher without its dialog
    EndDemoFrame();
    bar.Draw(fraction);
    drawn = true;
    lastDraw = GetTickCountMs();
}
