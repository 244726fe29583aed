// The demo start and the demo stage of each frame: the window's side of the
// demo runtime.
#include "App/AsterWindow.h"

#include "App/StrictMode.h"
#include "Demo/FrameTime.h"

#include "Platform/Interrupt.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kNoDemoToPlay = 2;

}  // namespace

void AsterWindow::PlayDemo(const DemoLocation& location, bool fullscreen)
{
    demoLocation = location;
    if (fullscreen)
        SetFullscreen(true, false);
    launcher->Hide();
    OnDraw();  // one frame without the dialog, as the launcher's start does
    StartDemo();
}

// A demo whose script or resources fail still starts: it plays whatever it
// holds. Without an archive or its demo.lua there is nothing to play: the
// player says which file it looked for and ends. While the demo loads, the
// window's frames show its progress, and Escape or the window's close end
// the player at the load's next report.
void AsterWindow::StartDemo()
{
    DemoLocation location = demoLocation;
    if (location.folder.empty())
        location.folder = GetExeFolder();
    ShowCursor(false);
    devSession.reset();  // before the demo it holds, and before a new one listens to the log
    demo.reset();
    demo = std::make_unique<Demo>(*renderContext, resourceBudget);
    demo->Reset();
    if (strict)
        StopAtFirstError(demo->Context());
    loadScreen = std::make_unique<LoadScreen>(*this, *gui);
    demo->SetLoadProgress([this](int done, int total) { return loadScreen->OnProgress(done, total); });
    OnDraw();  // the empty bar, before the first resource
    if (devMode) {
        devSession = std::make_unique<DevSession>(*demo, location.folder);
        demo->SetPreviewScale(previewScale);  // before the load makes the buffers
    }
    std::string error;
    if (!LoadDemo(*demo, location, error)) {
        std::fflush(stdout);
        std::fprintf(stderr, "aster3: %s: nothing to play\n", error.c_str());
        std::exit(kNoDemoToPlay);
    }
    if (devMode) {
        devSession->DemoLoaded();
        if (!syncHost.empty())
            devSession->LinkSyncEditor(syncHost, syncPort);
        if (!devOverlay) {
            devOverlay = std::make_unique<DevOverlay>(gui->Context(), gui->Shader());
            trackView = std::make_unique<TrackView>(gui->Context(), gui->Shader());
        }
    }
    demo->Clock().Seek(startSecond);  // the music decodes from there during the warm-up
    demo->Resize(width, height);
    demo->WarmUp();
    loadScreen.reset();
    if (demo->LoadStopped())  // Escape, the window closed or a signal: ends as in play
        std::exit(InterruptSignal() != 0 ? InterruptExitCode() : 0);
    demo->Clock().Start();
}

// In --dev the demo does not end at its end time: it is left with the keys.
double AsterWindow::DrawDemoStage()
{
    if (!demo)
        return 0;
    if (devSession)
        devSession->BeforeFrame();
    double t = demo->Clock().GetTime();
    if (demo->endTime != 0 && t >= demo->endTime && !devSession)
        exit(0);
    const double frameTime = FrameTime(t);
    demo->Update(frameTime);
    demo->Render(frameTime);
    return frameTime;
}
