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

    // Input and paint hooks; a backend or window overrides those it needs.
    virtual void OnMouseLeftDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseLeftUp(int /*x*/, int /*y*/) {}
    virtual void OnMouseRightDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseRightUp(int /*x*/, int /*y*/) {}
    virtual void OnMouseMiddleDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseMiddleUp(int /*x*/, int /*y*/) {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    virtual void OnReserved0(int, int, int) {}  // reserved hooks: never invoked
    virtual void OnReserved1(int) {}
    virtual void OnReserved2(int, int, int) {}
    virtual void OnReserved3(int) {}
    virtual void OnKeyDown(int /*key*/) {}  // key: Win32 virtual-key code
    virtual void OnKeyUp(int /*key*/) {}
    virtual void OnResize(int /*width*/, int /*height*/) {}
    virtual void OnReserved4() {}
    virtual void OnIdle() {}
    virtual void OnDraw() {}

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
