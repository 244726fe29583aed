// The application window: turns window events into the player's actions and
// draws one frame per idle pass of the message loop.
#pragma once

#include "Demo/DemoStart.h"
#include "App/DevOverlay.h"
#include "App/DevSession.h"
#include "App/Launcher.h"
#include "App/LoadScreen.h"
#include "App/TrackView.h"
#include "Demo/Demo.h"
#include "Gfx/RenderContext.h"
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

    // Plays the archive at location without the launcher: picks the display
    // mode, hides the launcher, draws one black frame and starts the demo.
    void PlayDemo(const DemoLocation& location, bool fullscreen);
    // The demo second at which the demo starts, the music sought there
    // (--from); 0 until set.
    void SetStartSecond(double seconds) { startSecond = seconds; }
    // The resource budget of every demo started from now on (Demo).
    void SetResourceBudget(uint64_t bytes) { resourceBudget = bytes; }
    // --dev: the demo folder is watched and the timeline keys work (set
    // before PlayDemo).
    void SetDevMode(bool on) { devMode = on; }
    // --sync: in --dev, the demo links to the sync editor at host:port
    // (set before PlayDemo).
    void SetSyncEditor(const std::string& host, uint16_t port)
    {
        syncHost = host;
        syncPort = port;
    }
    // --preview-scale: in --dev, the demo's buffers and picture are drawn
    // at 1/scale of their size (1, 2 or 4) from the start; P cycles it
    // (set before PlayDemo).
    void SetPreviewScale(int scale) { previewScale = scale; }
    // --strict: the first error entry of a demo started from now on ends
    // the player (StrictMode.h).
    void SetStrict(bool on) { strict = on; }
    Demo* GetDemo() { return demo.get(); }  // null until the demo starts
    DevSession* GetDevSession() { return devSession.get(); }  // null without --dev

private:
    // Called by the launcher's "Demo!!" once it has chosen the display mode,
    // hidden itself and drawn a black frame.
    void StartDemo();
    // Reads the clock, ends the process when the demo is over, else updates
    // and renders the demo. The frame's time (FrameTime.h); 0 without a demo.
    double DrawDemoStage();

    int width = 1280;  // last size reported to OnResize
    int height = 720;
    std::unique_ptr<RenderContext> renderContext;  // every demo's GPU objects are made with it
    std::unique_ptr<Demo> demo;                    // null until the first start
    DemoLocation demoLocation;                     // where StartDemo finds the archive
    double startSecond = 0;                        // where StartDemo starts the clock
    uint64_t resourceBudget = ResourceBudget::kDefaultBytes;
    bool devMode = false;
    std::string syncHost;  // empty: no sync editor link
    uint16_t syncPort = 0;
    int previewScale = 1;
    bool strict = false;
    std::unique_ptr<DevSession> devSession;        // --dev, once the demo started
    std::unique_ptr<DevOverlay> devOverlay;        // with the session
    std::unique_ptr<TrackView> trackView;          // with the session
    std::unique_ptr<LoadScreen> loadScreen;        // while the demo loads: frames show it instead
    std::unique_ptr<SimpleGUI::GUIManager> gui;
    std::unique_ptr<Launcher> launcher;  // released before the manager it draws with
};

// The one-line start-up banner.
void PrintBanner();
