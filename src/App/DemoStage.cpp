// The demo start and the demo stage of each frame: the window's side of the
// demo runtime.
#include "App/AsterWindow.h"

#include <cstdlib>

void AsterWindow::PlayDemo(const DemoLocation& location, bool fullscreen)
{
    demoLocation = location;
    if (fullscreen)
        SetFullscreen(true, false);
    launcher->Hide();
    OnDraw();  // one frame without the dialog, as the launcher's start does
    StartDemo();
}

// A demo that fails to load still starts: it plays whatever it holds.
void AsterWindow::StartDemo()
{
    DemoLocation location = demoLocation;
    if (location.folder.empty())
        location.folder = GetExeFolder();
    ShowCursor(false);
    demo.reset();
    demo = std::make_unique<Demo>(*renderContext);
    demo->Reset();
    std::string ignored;
    LoadDemo(*demo, location, ignored);
    demo->Resize(width, height);
    demo->WarmUp();
    demo->StartClock();
}

// Both calls of a frame see the clock's reading rounded to single precision.
void AsterWindow::DrawDemoStage()
{
    if (!demo)
        return;
    double t = demo->GetTime();
    if (demo->endTime != 0 && t >= demo->endTime)
        exit(0);
    double frameTime = float(t);
    demo->Update(frameTime);
    demo->Render(frameTime);
}
