/*
 * Wraps one element array buffer: the constructor checks for buffer-object entry points, then
 * names and fills a buffer. A refill uploads the whole size with GL_STATIC_DRAW_ARB, and the
 * destructor deletes the name only when one was made.
 */
#include "Gfx/IndexBuffer.h"

#include "Gfx/VertexLayout.h"

#include <cstdint>

IndexBuffer::IndexBuffer(RenderContext& renderContext, GLenum type, int count, const void* data)
    : context(renderContext),
      indexType(type),
      indexCount(count),
      size(static_cast<GLsizeiptr>(int64_t{ComponentSize(type)} * count))
{
    if (!RequireGLEntryPoints(GLFeature::BufferObjects, "IndexBuffer"))
        return;  // stays without a buffer name: refills do nothing
    glGenBuffersARB(1, &bufferName);
    ReplaceData(data);
}

IndexBuffer::~IndexBuffer()
{
    if (bufferName != 0)
        glDeleteBuffersARB(1, &bufferName);
}

void IndexBuffer::ReplaceData(const void* data)
{
    if (!data || bufferName == 0)
        return;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bufferName);
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, size, data, GL_STATIC_DRAW_ARB);
    // This rebinds to none, not to whatever element buffer was bound before the call.
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

GLenum IndexTypeForWidth(int widthBytes)
{
    return widthBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
}
