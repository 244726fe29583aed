// What the window shows and hears while a demo loads. The load reports
// between its resources (Demo::SetLoadProgress); each report handles the
// window's waiting events and redraws the progress bar now and then. Escape
// and closing the window stop the load at the next report, Ctrl-C too, so a
// long load is never deaf. The window draws its frames through Draw while
// the screen exists, from the start of a load to its end.
#pragma once

#include "GUI/SimpleGUI/GUIManager.h"
#include "GUI/SimpleGUI/ProgressBar.h"
#include "Platform/CoreWindowPlatform.h"

#include <cstdint>

class LoadScreen {
public:
    LoadScreen(CoreWindowPlatform& window, SimpleGUI::GUIManager& gui);

    // The demo's progress callback: false once the load is to stop.
    bool OnProgress(int done, int total);
    // Escape: the load stops at its next report.
    void Stop() { stopped = true; }
    // One frame without Present: black, with the bar. The load's draws may
    // have left any viewport, so the window's whole area is set first.
    void Draw();

private:
    CoreWindowPlatform& window;
    SimpleGUI::ProgressBar bar;
    float fraction = 0;
    bool stopped = false;
    bool drawn = false;      // a frame was drawn since the screen began
    uint32_t lastDraw = 0;   // tick of that frame
};
