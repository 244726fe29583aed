// The launcher dialog: a grey panel with two caption lines, the choice
// between "Fullscreen mode" and "Window mode" (two check boxes kept mutually
// exclusive), and the buttons "Demo!!" and "Exit". It routes the window's
// mouse and key events into its widget tree and draws itself while visible.
// What starting the demo means is the window's business: "Demo!!" picks the
// display mode, hides the launcher, draws one black frame and calls back.
#pragma once

#include "GUI/SimpleGUI/Button.h"
#include "GUI/SimpleGUI/Check.h"
#include "GUI/SimpleGUI/Frame.h"
#include "GUI/SimpleGUI/GUIManager.h"
#include "Platform/CoreWindowPlatform.h"

#include <functional>

class Launcher {
public:
    // Builds the widgets under gui's root. The window is asked for full
    // screen and for the black frame; startDemo runs after both.
    Launcher(SimpleGUI::GUIManager& gui, CoreWindowPlatform& window, std::function<void()> startDemo);
    // The widgets' callbacks hold the launcher's address.
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    bool IsVisible() const { return launcherVisible; }
    // For a demo started without the dialog (the --demo option).
    void Hide() { launcherVisible = false; }

    // Presses and releases reach the widgets only while the launcher is
    // visible; moves and keys always do (they change nothing visible).
    void OnMouseLeftDown(int x, int y);
    void OnMouseLeftUp(int x, int y);
    void OnMouseMove(int x, int y);
    void OnKeyDown(int key);
    void OnKeyUp(int key);

    // The launcher stage of a frame: the whole GUI, while visible.
    void Draw();

    SimpleGUI::Check& FullscreenCheck() { return *fullscreenCheck; }
    SimpleGUI::Check& WindowCheck() { return *windowCheck; }

private:
    static void SyncWindowCheck(bool fullscreenChecked, void* launcher);
    static void SyncFullscreenCheck(bool windowChecked, void* launcher);
    static void OnExit(void* launcher);
    static void OnDemo(void* launcher);

    SimpleGUI::GUIManager& gui;
    CoreWindowPlatform& window;
    std::function<void()> startDemo;
    bool launcherVisible = true;
    quGUI::Ref<SimpleGUI::Frame> launcherFrame;
    quGUI::Ref<SimpleGUI::Check> fullscreenCheck;
    quGUI::Ref<SimpleGUI::Check> windowCheck;
    quGUI::Ref<SimpleGUI::Button> demoButton;
    quGUI::Ref<SimpleGUI::Button> exitButton;
};
