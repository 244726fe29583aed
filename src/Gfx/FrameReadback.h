// Reading finished frames back from the current framebuffer without
// stalling the renderer: each frame is copied into one of two pixel buffer
// objects, and a frame's pixels are mapped only after the next frame has
// been queued, so the driver finishes one transfer while it renders on.
// Knows nothing of files or encoders; the caller does what it wants with
// the mapped pixels.
#pragma once

#include "Gfx/GLExtensions.h"

#include <cstdint>

class FrameReadback {
public:
    // Needs a current context with pixel buffer objects; check IsValid.
    FrameReadback(int width, int height);
    ~FrameReadback();
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    bool IsValid() const { return buffers[0] != 0; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Queues the copy of the lower-left width x height pixels of the bound
    // read framebuffer. At most two frames can be queued: map the older one
    // first.
    void Queue();
    int Queued() const { return queued; }

    // Maps the oldest queued frame: RGBA bytes, rows of width * 4 bytes,
    // bottom row first. Valid until Release; null on a mapping failure.
    const uint8_t* MapOldest();
    // Unmaps the oldest frame and takes it off the queue.
    void Release();

private:
    static constexpr int kBufferCount = 2;

    int width = 0;
    int height = 0;
    GLuint buffers[kBufferCount] = {};
    int next = 0;    // buffer that the next Queue fills
    int queued = 0;  // frames queued and not yet released
};
