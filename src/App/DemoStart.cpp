// The demo start and the demo stage of each frame: the window's side of the
// demo runtime.
#include "App/AsterWindow.h"
#include "App/DemoStart.h"

#include "Resource/DemoArchive.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kScriptName = "demo.lua";

}  // namespace

DemoLocation DemoLocationOf(const std::string& path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error)
        full = path;
    return {full.parent_path().string() + "/", full.filename().string()};
}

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

void AsterWindow::PlayDemo(const DemoLocation& location, bool fullscreen)
{
    demoLocation = location;
    if (fullscreen)
        SetFullscreen(true, false);
    launcher->Hide();
    OnDraw();  // one frame without the dialog, as the launcher's start does
    StartDemo();
}

void AsterWindow::StartDemo()
{
    std::string folder = demoLocation.folder.empty() ? GetExeFolder() : demoLocation.folder;
    ShowCursor(false);
    // A folder we cannot enter is ignored: the archive and the music are
    // then looked up where we are.
    std::error_code ignored;
    std::filesystem::current_path(folder, ignored);
    OpenDemoArchive(demoLocation.archive);
    demo.reset();
    demo = std::make_unique<Demo>(*renderContext);
    demo->Reset();
    demo->LoadScript(kScriptName);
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
