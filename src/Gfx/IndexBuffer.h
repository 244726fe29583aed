// A GL element array buffer of 16-bit or 32-bit indices. The scene renderer
// owns index buffers; the draw list binds them and reads type and count.
#pragma once

#include "Gfx/GLExtensions.h"

class RenderContext;

class IndexBuffer {
public:
    // indexType is GL_UNSIGNED_SHORT or GL_UNSIGNED_INT; null data leaves the
    // buffer without storage until ReplaceData.
    IndexBuffer(RenderContext& context, GLenum indexType, int indexCount, const void* data);
    ~IndexBuffer();

    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Refills the whole buffer (index size x count bytes); null does nothing.
    void ReplaceData(const void* data);

    GLuint BufferName() const { return bufferName; }
    GLenum IndexType() const { return indexType; }
    int IndexCount() const { return indexCount; }
    GLsizeiptr Size() const { return size; }
    RenderContext& Context() const { return context; }

private:
    RenderContext& context;
    GLenum indexType;
    int indexCount;
    GLsizeiptr size;
    GLuint bufferName = 0;  // 0 when the driver has no buffer objects
};

// The index type for a mesh whose indices are widthBytes wide: 2 gives
// GL_UNSIGNED_SHORT, anything else GL_UNSIGNED_INT.
GLenum IndexTypeForWidth(int widthBytes);
