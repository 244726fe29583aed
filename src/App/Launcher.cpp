/*
 * Builds the launcher panel under the GUI root and connects its widgets to static callbacks that
 * receive the Launcher's address as their context, so each callback can reach the launcher's
 * members. Mouse presses, releases and drawing act only while launcherVisible is set. Mouse moves
 * and keys always reach the root. The two check boxes keep each other opposite. The demo button
 * can switch the window to full screen, clears launcherVisible, draws one frame through the window
 * and only then calls the stored startDemo callback.
 */
#include "App/Launcher.h"

#include "GUI/SimpleGUI/Caption.h"

#include <cstdlib>
#include <utility>

using namespace SimpleGUI;

Launcher::Launcher(GUIManager& guiManager, CoreWindowPlatform& appWindow, std::function<void()> onStartDemo)
    : gui(guiManager), window(appWindow), startDemo(std::move(onStartDemo))
{
    launcherFrame.Reset(new Frame(gui, {0.5f, 0.5f, 0.5f, 0.5f}));
    gui.Root()->AddChild(launcherFrame.get());
    launcherFrame->AddChild(new Caption(gui, 10, 5, "Tessaline", 16.0f, 0));
    launcherFrame->AddChild(new Caption(gui, 10, 21, "  - Velmora 2014 Invitation -", 16.0f, 0));

    // Both states are set before the callbacks are attached: nothing is told.
    fullscreenCheck.Reset(new Check(gui, "Fullscreen mode", 50));
    fullscreenCheck->SetChecked(true);
    launcherFrame->AddChild(fullscreenCheck.get());
    windowCheck.Reset(new Check(gui, "Window mode", 70));
    windowCheck->SetChecked(false);
    launcherFrame->AddChild(windowCheck.get());
    fullscreenCheck->SetOnToggle(SyncWindowCheck, this);
    windowCheck->SetOnToggle(SyncFullscreenCheck, this);

    exitButton.Reset(new Button(gui, "Exit", 140));
    exitButton->SetOnClick(OnExit, this);
    launcherFrame->AddChild(exitButton.get());
    demoButton.Reset(new Button(gui, "Demo!!", 25));
    demoButton->SetOnClick(OnDemo, this);
    launcherFrame->AddChild(demoButton.get());
}

// Each box's callback sets the other box to the opposite state; the other
// box's own callback is detached meanwhile so the change does not echo back.
void Launcher::SyncWindowCheck(bool fullscreenChecked, void* context)
{
    Check& other = *static_cast<Launcher*>(context)->windowCheck;
    other.SetOnToggle(nullptr, nullptr);
    other.SetChecked(!fullscreenChecked);
    other.SetOnToggle(SyncFullscreenCheck, context);
}

void Launcher::SyncFullscreenCheck(bool windowChecked, void* context)
{
    Check& other = *static_cast<Launcher*>(context)->fullscreenCheck;
    other.SetOnToggle(nullptr, nullptr);
    other.SetChecked(!windowChecked);
    other.SetOnToggle(SyncWindowCheck, context);
}

void Launcher::OnExit(void*)
{
    // Ends the process at once with status 0, without returning to the caller or unwinding the
    // launcher's objects.
    exit(0);
}

void Launcher::OnDemo(void* context)
{
    Launcher& launcher = *static_cast<Launcher*>(context);
    // With "Window mode" checked the window is left as it is, so that mode is simply the absence
    // of the full screen call.
    if (launcher.fullscreenCheck->IsChecked())
        launcher.window.SetFullscreen(true, false);
    // Cleared before the window draws, so the frame drawn next already skips Draw's GUI stage.
    launcher.launcherVisible = false;
    launcher.window.OnDraw();  // one frame without the dialog, before loading starts
    if (launcher.startDemo)
        launcher.startDemo();
}

void Launcher::OnMouseLeftDown(int x, int y)
{
    if (launcherVisible)
        gui.PressAt(x, y);
}

void Launcher::OnMouseLeftUp(int x, int y)
{
    if (!launcherVisible)
        return;
    quGUI::BaseWindow* root = gui.Root();
    root->DispatchMouseUp(0, x, y);
    quGUI::BaseWindow* target = root->FindAt(x, y);
    // A release over a different widget than the pressed one is delivered as a drop of the pressed
    // widget. A release over the pressed widget itself, or over nothing, drops nothing.
    if (target && target != gui.PressedWidget())
        target->OnDrop(gui.PressedWidget());
}

void Launcher::OnMouseMove(int x, int y)
{
    gui.Root()->DispatchMouseMove(x, y);
}

void Launcher::OnKeyDown(int key)
{
    gui.Root()->DispatchKeyDown(key);
}

void Launcher::OnKeyUp(int key)
{
    gui.Root()->DispatchKeyUp(key);
}

void Launcher::Draw()
{
    if (!launcherVisible)
        return;
    gui.Begin();
    gui.Root()->DrawTree(0, 0);
    gui.End();
}
