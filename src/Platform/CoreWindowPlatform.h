// The platform contract: one window with a GL context, its input hooks and
// the operations the application calls on it. Two backends implement it:
// CoreWindow (SDL2, a real window) and HeadlessWindow (EGL, an off-screen
// pbuffer for tests and capture). Nothing above src/Platform sees SDL or EGL.
#pragma once

#include <optional>
#include <string>

class CoreWindowPlatform {
public:
    virtual ~CoreWindowPlatform() = default;

    virtual void OnMouseLeftDown(int x, int y) = 0;
    virtual void OnMouseLeftUp(int x, int y) = 0;
    virtual void OnMouseRightDown(int x, int y) = 0;
    virtual void OnMouseRightUp(int x, int y) = 0;
    virtual void OnMouseMiddleDown(int x, int y) = 0;
    virtual void OnMouseMiddleUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnReserved0(int, int, int) = 0;  // reserved hooks: never invoked
    virtual void OnReserved1(int) = 0;
    virtual void OnReserved2(int, int, int) = 0;
    virtual void OnReserved3(int) = 0;
    virtual void OnKeyDown(int key) = 0;  // key: Win32 virtual-key code
    virtual void OnKeyUp(int key) = 0;
    virtual void OnResize(int width, int height) = 0;
    virtual void OnReserved4() = 0;
    virtual void OnIdle() = 0;
    virtual void OnDraw() = 0;

    virtual void MakeCurrent() = 0;
    virtual void Activate(bool activate) = 0;
    virtual void Present() = 0;
    virtual void SetFullscreen(bool fullscreen, bool showCursor) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual std::string GetExeFolder() = 0;
    virtual std::optional<std::string> OpenFileDialog(const std::string& extensions) = 0;
    virtual std::optional<std::string> SaveFileDialog(const std::string& extensions) = 0;
};
