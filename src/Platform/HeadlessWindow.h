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
