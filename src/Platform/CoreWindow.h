// The real window: an SDL2 window with a compatibility-profile OpenGL context
// (double-buffered, 24-bit colour, 24-bit depth, 8-bit stencil), its event
// mapping and the message loop. Derived classes override the hooks.
#pragma once

#include "Platform/CoreWindowPlatform.h"

struct SDL_Window;
union SDL_Event;

class CoreWindow : public CoreWindowPlatform {
public:
    CoreWindow();
    ~CoreWindow() override;  // the window lives until exit; events no longer reach this object

    void MakeCurrent() override;
    void Activate(bool activate) override;
    void Present() override;
    void SetFullscreen(bool fullscreen, bool showCursor) override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    std::string GetExeFolder() override;
    std::optional<std::string> OpenFileDialog(const std::string& extensions) override;
    std::optional<std::string> SaveFileDialog(const std::string& extensions) override;

    // Handles one event addressed to this window (the window procedure).
    void HandleEvent(const SDL_Event& event);

protected:
    int width = 0;
    int height = 0;
    bool paintEnabled = false;  // while true, expose events draw a frame
    int savedWidth = 0;         // client size remembered when entering full screen
    int savedHeight = 0;

private:
    bool CreateContext();
    void ApplySize(int w, int h);  // size state, viewport, then OnResize

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
};

// The first CoreWindow created; the message loop sends idle calls to it.
extern CoreWindowPlatform* mainWindow;

// Polls events without waiting; an empty queue calls mainWindow->OnIdle().
// Returns when the window is closed.
void RunMessageLoop();

// Handles the events waiting now, as the message loop would, without idle
// calls: for long work on the loop's thread (a demo's load). False when the
// window was closed; the events behind that stay queued.
bool PumpEvents();

// The cursor's display counter, as the desktop keeps it: each call counts one
// up (show) or down (hide); the cursor is visible while the count is >= 0.
void ShowCursor(bool show);

// Shows a message box captioned "ERROR" (and logs the text, since there may
// be no one to see the box).
void ShowErrorBox(const char* text);
