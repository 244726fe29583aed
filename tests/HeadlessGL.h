// A headless GL context for tests: one EGL pbuffer per test binary, created
// on first use and current from then on. Tests that need GL call
// RequireHeadlessGL() first; it fails the test when no context can be made.
#pragma once

#include "Platform/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

constexpr int kHeadlessWidth = 256;
constexpr int kHeadlessHeight = 256;

inline HeadlessWindow* SharedHeadlessWindow()
{
    static HeadlessWindow* window = new HeadlessWindow(kHeadlessWidth, kHeadlessHeight);
    return window->IsValid() ? window : nullptr;
}

#define RequireHeadlessGL()                                                      \
    do {                                                                         \
        HeadlessWindow* w_ = SharedHeadlessWindow();                             \
        ASSERT_NE(w_, nullptr) << "no headless GL context (EGL surfaceless)";    \
        w_->MakeCurrent();                                                       \
    } while (0)

// Reads one RGBA pixel of the current framebuffer (origin bottom-left).
inline std::vector<uint8_t> ReadPixelRGBA(int x, int y)
{
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
