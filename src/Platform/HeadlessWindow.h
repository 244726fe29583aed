// The window-less backend: an EGL pbuffer of a given size on Mesa's
// surfaceless platform, with the same compatibility-profile context as
// CoreWindow. Needs no X server and no DISPLAY. Tests and capture use it.
// Presenting finishes the frame; pixels stay readable with glReadPixels.
#pragma once

#include "Platform/CoreWindowPlatform.h"

class HeadlessWindow : public CoreWindowPlatform {
public:
    HeadlessWindow(int width, int height);
    ~HeadlessWindow() override;  // releases the surface and the context

    bool IsValid() const { return context != nullptr; }

    void OnMouseLeftDown(int, int) override {}
    void OnMouseLeftUp(int, int) override {}
    void OnMouseRightDown(int, int) override {}
    void OnMouseRightUp(int, int) override {}
    void OnMouseMiddleDown(int, int) override {}
    void OnMouseMiddleUp(int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnReserved0(int, int, int) override {}
    void OnReserved1(int) override {}
    void OnReserved2(int, int, int) override {}
    void OnReserved3(int) override {}
    void OnKeyDown(int) override {}
    void OnKeyUp(int) override {}
    void OnResize(int, int) override {}
    void OnReserved4() override {}
    void OnIdle() override {}
    void OnDraw() override {}

    void MakeCurrent() override;
    void Activate(bool) override {}
    void Present() override;
    // No screen: full screen keeps the size; the cursor has nothing to hide.
    void SetFullscreen(bool, bool) override {}
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    std::string GetExeFolder() override;
    std::optional<std::string> OpenFileDialog(const std::string&) override { return std::nullopt; }
    std::optional<std::string> SaveFileDialog(const std::string&) override { return std::nullopt; }

private:
    int width = 0;
    int height = 0;
    void* display = nullptr;  // EGLDisplay
    void* surface = nullptr;  // EGLSurface
    void* context = nullptr;  // EGLContext
};
