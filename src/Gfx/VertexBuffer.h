// A GL array buffer with the layout of its vertex record. This is the one
// place where vertex attributes meet a shader program: each attribute is
// found by name in the program, and one the program lacks is left out.
// The scene renderer owns vertex buffers; the draw list binds them.
#pragma once

#include "Gfx/GLExtensions.h"
#include "Gfx/VertexLayout.h"

class Effect;
class RenderContext;

class VertexBuffer {
public:
    // Copies the layout, resolves it for the effect (may be null) and uploads
    // the data; null data leaves the buffer without storage until Upload.
    VertexBuffer(RenderContext& context, const Effect* effect, const VertexLayout& layout, const void* data);
    ~VertexBuffer();

    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Resolves attribute locations and packed byte offsets for the effect's
    // program; does nothing when it is the effect seen last time.
    void BindProgram(const Effect* effect);

    // Fills the whole buffer from one array holding the records of block 0,
    // then those of block 1; null does nothing.
    void Upload(const void* data);
    // Fills one block from an array of its records, giving the buffer its
    // storage first when it has none (the other block is then undefined
    // until filled); null does nothing.
    void UploadBlock(int block, const void* data);

    // Makes this the array buffer and points every found attribute into it.
    void Bind();
    // Disables the found attributes' arrays and unbinds the array buffer.
    void Unbind();

    GLuint BufferName() const { return bufferName; }
    const VertexLayout& Layout() const { return layout; }
    GLsizeiptr Size() const { return size; }  // bytes of both blocks
    RenderContext& Context() const { return context; }

private:
    template <typename Visit>
    void ForEachFoundAttribute(Visit visit) const;

    RenderContext& context;
    VertexLayout layout;
    GLsizeiptr size = 0;
    GLuint bufferName = 0;             // 0 when the driver has no buffer objects
    bool hasStorage = false;           // an upload has sized the buffer
    const Effect* lastProgram = nullptr;  // whose program the locations belong to
    bool resolved = false;             // BindProgram has run at least once
};
