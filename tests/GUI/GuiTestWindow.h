// A 1280x720 headless GL context for GUI tests (the launcher's layout size),
// created on first use and current from then on, and pixel reads in the
// GUI's top-left-origin coordinates.
#pragma once

#include "Platform/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>

constexpr int kGuiWidth = 1280;
constexpr int kGuiHeight = 720;

inline HeadlessWindow* GuiTestWindow()
{
    static HeadlessWindow* window = new HeadlessWindow(kGuiWidth, kGuiHeight);
    return window->IsValid() ? window : nullptr;
}

#define RequireGuiGL()                                                          \
    do {                                                                        \
        HeadlessWindow* w_ = GuiTestWindow();                                   \
        ASSERT_NE(w_, nullptr) << "no headless GL context (EGL surfaceless)";   \
        w_->MakeCurrent();                                                      \
        glViewport(0, 0, kGuiWidth, kGuiHeight);                                \
    } while (0)

// The surface has no alpha channel (like the window's 24-bit colour).
using Rgb = std::array<int, 3>;

// The pixel at (x, y) with y counted downwards from the top of a surface of
// the given height.
inline Rgb PixelAt(int x, int y, int surfaceHeight = kGuiHeight)
{
    uint8_t p[4] = {};
    glReadPixels(x, surfaceHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

inline void ClearToBlack()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
