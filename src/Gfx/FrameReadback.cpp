/*
 * Cycles two pixel pack buffers as a ring: Queue fills the buffer at next and advances, MapOldest
 * and Release work on the one queued longest ago, and queued counts the frames between them.
 */
#include "Gfx/FrameReadback.h"

#include "Platform/Log.h"

namespace {

bool HasPixelBuffers()
{
    return HasGLExtension("GL_ARB_pixel_buffer_object") &&
           RequireGLEntryPoints(GLFeature::BufferObjects, "FrameReadback") && glMapBufferARB && glUnmapBufferARB;
}

}  // namespace

FrameReadback::FrameReadback(int width, int height) : width(width), height(height)
{
    // The buffers stay 0 here, so IsValid is false and Queue does nothing.
    if (!HasPixelBuffers()) {
        LogError("FrameReadback: the GL driver has no pixel buffer objects");
        return;
    }
    // Widened before multiplying so large sizes do not overflow int; 1920 x 1080 gives 8294400
    // bytes.
    const GLsizeiptrARB size = GLsizeiptrARB(width) * height * 4;
    glGenBuffersARB(kBufferCount, buffers);
    for (GLuint buffer : buffers) {
        glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, buffer);
        glBufferDataARB(GL_PIXEL_PACK_BUFFER_ARB, size, nullptr, GL_STREAM_READ_ARB);
    }
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
}

FrameReadback::~FrameReadback()
{
    if (IsValid())
        glDeleteBuffersARB(kBufferCount, buffers);
}

void FrameReadback::Queue()
{
    // A full ring drops the frame rather than overwrite one not yet released.
    if (!IsValid() || queued == kBufferCount)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, buffers[next]);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);  // into the buffer, not client memory
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    next = (next + 1) % kBufferCount;
    ++queued;
}

const uint8_t* FrameReadback::MapOldest()
{
    if (queued == 0)
        return nullptr;
    // Steps back queued slots from next: next 1 with one frame queued gives (1 + 2 - 1) % 2, slot
    // 0.
    const int oldest = (next + kBufferCount - queued) % kBufferCount;
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, buffers[oldest]);
    void* pixels = glMapBufferARB(GL_PIXEL_PACK_BUFFER_ARB, GL_READ_ONLY_ARB);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    return static_cast<const uint8_t*>(pixels);
}

void FrameReadback::Release()
{
    if (queued == 0)
        return;
    const int oldest = (next + kBufferCount - queued) % kBufferCount;
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, buffers[oldest]);
    glUnmapBufferARB(GL_PIXEL_PACK_BUFFER_ARB);
    glBindBufferARB(GL_PIXEL_PACK_BUFFER_ARB, 0);
    --queued;
}
