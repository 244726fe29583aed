// The application window: turns window events into the player's actions and
// draws one frame per idle pass of the message loop.
#pragma once

#include "App/Launcher.h"
#include "GUI/SimpleGUI/GUIManager.h"
#include "Platform/CoreWindow.h"

#include <memory>

// The state of the F-key full-screen toggle, independent of the launcher.
extern bool fullscreenToggle;

class AsterWindow : public CoreWindow {
public:
    AsterWindow();

    void OnMouseLeftDown(int x, int y) override;
    void OnMouseLeftUp(int x, int y) override;
    void OnMouseRightDown(int x, int y) override;
    void OnMouseRightUp(int x, int y) override;
    void OnMouseMiddleDown(int x, int y) override;
    void OnMouseMiddleUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnResize(int w, int h) override;
    void OnIdle() override;
    void OnDraw() override;

    int FrameWidth() const { return width; }
    int FrameHeight() const { return height; }

private:
    // Called by the launcher's "Demo!!" once it has chosen the display mode,
    // hidden itself and drawn a black frame.
    void StartDemo();

    int width = 1280;  // last size reported to OnResize
    int height = 720;
    std::unique_ptr<SimpleGUI::GUIManager> gui;
    std::unique_ptr<Launcher> launcher;  // released before the manager it draws with
};

// The one-line start-up banner.
void PrintBanner();
