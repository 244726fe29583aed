/*
 * Handles the window's events and draws the player's frames. Mouse events go to the launcher. Keys
 * are checked against the key table for quit and full screen, around the dev session and the
 * launcher. Resizes reach the viewport, the GUI and the demo. Every event except a key press ends
 * by drawing a frame. OnDraw shows only the load screen while one exists; otherwise it draws the
 * demo stage between the demo's screen calls, then the dev track view and overlay, then the
 * launcher on top.
 */
#include "App/AsterWindow.h"

#include "App/KeyTable.h"
#include "Gfx/FrameState.h"
#include "Platform/Log.h"

#include <cstdlib>

// Flipped on each full-screen key release; SetFullscreen gets the new state and its opposite.
bool fullscreenToggle = false;

void PrintBanner()
{
    PrintOut("QuillScene3 engine - aster3 demoplayer " ASTER_VERSION " for Linux, by the aster3 developers\n");
}

AsterWindow::AsterWindow()
{
    renderContext = std::make_unique<RenderContext>();
    gui = std::make_unique<SimpleGUI::GUIManager>();
    gui->SetScreenSize(1280, 720);
    width = 1280;
    height = 720;
    // The launcher is made after the GUI manager it draws with, so it is destroyed first.
    launcher = std::make_unique<Launcher>(*gui, *this, [this] { StartDemo(); });
    paintEnabled = true;
    // Draws a first frame at once; with no demo yet, the stage contributes time 0.
    OnDraw();
}

void AsterWindow::OnDraw()
{
    if (loadScreen) {
        loadScreen->Draw();
        Present();
        return;
    }
    if (demo)
        demo->BeginScreen();
    BeginDemoFrame();
    const double frameTime = DrawDemoStage();
    EndDemoFrame();
    if (demo)
        demo->EndScreen();
    // The overlay only exists alongside a session made once a demo started, so both dereferences
    // have targets.
    if (devOverlay) {
        trackView->Draw(*demo, *devSession, frameTime, width, height);
        devOverlay->Draw(*demo, *devSession, frameTime, width, height);  // above the track view where they meet
    }
    launcher->Draw();
    Present();
}

void AsterWindow::OnIdle()
{
    OnDraw();
}

void AsterWindow::OnMouseLeftDown(int x, int y)
{
    launcher->OnMouseLeftDown(x, y);
    OnDraw();
}

void AsterWindow::OnMouseLeftUp(int x, int y)
{
    launcher->OnMouseLeftUp(x, y);
    OnDraw();
}

void AsterWindow::OnMouseMove(int x, int y)
{
    launcher->OnMouseMove(x, y);
    OnDraw();
}

void AsterWindow::OnMouseRightDown(int, int) { OnDraw(); }
void AsterWindow::OnMouseRightUp(int, int) { OnDraw(); }
void AsterWindow::OnMouseMiddleDown(int, int) { OnDraw(); }
void AsterWindow::OnMouseMiddleUp(int, int) { OnDraw(); }

void AsterWindow::OnKeyDown(int key)
{
    const KeyInfo* bound = FindKey(key, false);
    // During loading, quit stops the load instead of ending the process.
    if (bound && bound->action == KeyAction::Quit && loadScreen) {
        loadScreen->Stop();  // the load ends at its next report, then the player
        return;
    }
    // The session sees keys before the quit check, so it can swallow Escape.
    if (devSession && devSession->OnKeyDown(key))
        return;  // Escape too, while the track view drops what is typed
    if (bound && bound->action == KeyAction::Quit)
        exit(0);
    launcher->OnKeyDown(key);
}

void AsterWindow::OnKeyUp(int key)
{
    // Asked first so that an F typed into a track name does not toggle full screen.
    const bool typed = devSession && devSession->OnKeyUp(key);  // F in a track's name
    const KeyInfo* bound = FindKey(key, false);
    if (bound && bound->action == KeyAction::ToggleFullscreen && !typed) {
        fullscreenToggle = !fullscreenToggle;
        SetFullscreen(fullscreenToggle, !fullscreenToggle);
    }
    launcher->OnKeyUp(key);
    OnDraw();
}

void AsterWindow::OnResize(int w, int h)
{
    width = w;
    height = h;
    SetScreenViewport(w, h);
    gui->SetScreenSize(w, h);
    if (demo)
        demo->Resize(w, h);
    OnDraw();
}
