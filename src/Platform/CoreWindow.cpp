#include "Platform/CoreWindow.h"

#include "Platform/ExeFolder.h"
#include "Platform/FileDialog.h"
#include "Platform/Interrupt.h"
#include "Platform/GLProc.h"
#include "Platform/Log.h"
#include "Platform/VirtualKeys.h"

#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <cstdlib>

CoreWindowPlatform* mainWindow = nullptr;

namespace {

const char* kTitle = "Aster3 demoplayer";
const char* kWindowProperty = "CoreWindow_wgl";
constexpr int kStartWidth = 1280;
constexpr int kStartHeight = 720;
constexpr int kStartX = 32;  // outer frame position
constexpr int kStartY = 32;

// Win32 keeps a cursor display counter; the cursor shows while it is >= 0.
int cursorCounter = 0;

// Failures before a window exists cannot be recovered from; they end the
// process with a non-zero code so scripts see that the player did not run.
[[noreturn]] void FatalError(const char* text)
{
    ShowErrorBox(text);
    exit(1);
}

void* ResolveSdl(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

}  // namespace

void ShowErrorBox(const char* text)
{
    LogError("%s", text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "ERROR", text, nullptr);
}

CoreWindow::CoreWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        LogError("SDL: %s", SDL_GetError());
        FatalError("Failed To Register The Window Class.");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    window = SDL_CreateWindow(kTitle, kStartX, kStartY, kStartWidth, kStartHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        LogError("SDL: %s", SDL_GetError());
        FatalError("Window Creation Error.");
    }
    SDL_SetWindowData(window, kWindowProperty, this);
    if (!mainWindow)
        mainWindow = this;

    if (!CreateContext())
        exit(1);  // nothing can be drawn without a context
    SDL_ShowWindow(window);

    // SDL places the client area; the frame's outer corner goes to (32, 32).
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0)
        SDL_SetWindowPosition(window, kStartX + left, kStartY + top);

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    width = w;
    height = h;
    glViewport(0, 0, width, height);
    glLoadIdentity();
    CoreWindow::OnResize(width, height);  // the base hook: derived state is not built yet
}

CoreWindow::~CoreWindow()
{
    // The window and context stay until the process ends; only the link
    // back to this object goes, so no event can reach a window that is gone.
    if (window) {
        if (SDL_GL_GetCurrentContext() == context)
            SDL_GL_MakeCurrent(window, nullptr);  // lets another backend make its context current
        SDL_SetWindowData(window, kWindowProperty, nullptr);
        SDL_HideWindow(window);
    }
    if (mainWindow == this)
        mainWindow = nullptr;
}

bool CoreWindow::CreateContext()
{
    context = SDL_GL_CreateContext(window);
    const char* failure = nullptr;
    if (!context)
        failure = "Can't Create A GL Rendering Context.";
    else if (SDL_GL_MakeCurrent(window, context) != 0)
        failure = "Can't Activate The GL Rendering Context.";
    if (!failure) {
        // GLX 1.3 and EGL both offer pbuffers.
        SetGLProcResolver(ResolveSdl, "", PlatformCapabilities{.offscreenSurfaces = true});
        return true;
    }
    LogError("SDL: %s", SDL_GetError());
    if (context) {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    SDL_DestroyWindow(window);
    window = nullptr;
    ShowErrorBox(failure);
    return false;
}

void CoreWindow::ApplySize(int w, int h)
{
    width = w;
    height = h;
    glViewport(0, 0, width, height);
    glLoadIdentity();
    OnResize(width, height);
}

void CoreWindow::HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            ApplySize(w, h);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            ApplySize(0, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED: {  // no size event follows when the size is unchanged
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            if (w != width || h != height)
                ApplySize(w, h);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            if (paintEnabled)
                OnDraw();
            break;
        }
        break;
    case SDL_KEYDOWN:
        OnKeyDown(VirtualKeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        OnKeyUp(VirtualKeyFromSdl(e.key.keysym.sym));
        break;
    case SDL_MOUSEMOTION:
        OnMouseMove(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        SDL_CaptureMouse(SDL_TRUE);  // the release arrives even outside the window
        if (e.button.button == SDL_BUTTON_LEFT)
            OnMouseLeftDown(e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_RIGHT)
            OnMouseRightDown(e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            OnMouseMiddleDown(e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            OnMouseLeftUp(e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_RIGHT)
            OnMouseRightUp(e.button.x, e.button.y);
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            OnMouseMiddleUp(e.button.x, e.button.y);
        SDL_CaptureMouse(SDL_FALSE);
        break;
    }
}

void CoreWindow::MakeCurrent()
{
    if (window && SDL_GL_GetCurrentContext() != context)
        SDL_GL_MakeCurrent(window, context);
}

void CoreWindow::Activate(bool activate)
{
    if (activate && window)
        SDL_RaiseWindow(window);
}

void CoreWindow::Present()
{
    if (window)
        SDL_GL_SwapWindow(window);
}

void ShowCursor(bool show)
{
    cursorCounter += show ? 1 : -1;
    SDL_ShowCursor(cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void CoreWindow::SetFullscreen(bool fullscreen, bool showCursor)
{
    ShowCursor(showCursor);
    if (!window)
        return;
    if (fullscreen) {
        savedWidth = width;
        savedHeight = height;
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Back to a framed window at the top-left corner whose client area
        // is exactly the remembered size.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, savedWidth, savedHeight);
        int top = 0, left = 0;
        SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr);
        SDL_SetWindowPosition(window, left, top);
    }
    SDL_ShowWindow(window);
    int w = 0, h = 0;
    if (fullscreen) {
        SDL_DisplayMode desktop{};
        SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktop);
        w = desktop.w;
        h = desktop.h;
    } else {
        w = savedWidth;
        h = savedHeight;
    }
    ApplySize(w, h);
}

std::string CoreWindow::GetExeFolder()
{
    return ExecutableFolder();
}

std::optional<std::string> CoreWindow::OpenFileDialog(const std::string& extensions)
{
    return ShowFileDialog(false, extensions);
}

std::optional<std::string> CoreWindow::SaveFileDialog(const std::string& extensions)
{
    return ShowFileDialog(true, extensions);
}

namespace {

// Hands one event to the window it is addressed to; events of no window
// (and the quit event, which the callers handle) are dropped.
void DispatchEvent(const SDL_Event& e)
{
    uint32_t windowId = 0;
    switch (e.type) {
    case SDL_WINDOWEVENT: windowId = e.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: windowId = e.key.windowID; break;
    case SDL_MOUSEMOTION: windowId = e.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: windowId = e.button.windowID; break;
    default: return;
    }
    SDL_Window* target = SDL_GetWindowFromID(windowId);
    auto* core = target ? static_cast<CoreWindow*>(SDL_GetWindowData(target, kWindowProperty)) : nullptr;
    if (!core && mainWindow)
        core = dynamic_cast<CoreWindow*>(mainWindow);  // captured mouse events may carry no window
    if (core)
        core->HandleEvent(e);
}

}  // namespace

void RunMessageLoop()
{
    for (;;) {
        if (InterruptSignal() != 0)
            return;
        SDL_Event e;
        if (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                return;  // closing only ends the loop; no hook is called
            DispatchEvent(e);
        } else if (mainWindow) {
            mainWindow->OnIdle();
        }
    }
}

bool PumpEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            return false;
        DispatchEvent(e);
    }
    return true;
}
