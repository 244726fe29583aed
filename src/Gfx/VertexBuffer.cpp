/*
 * Holds one GL array buffer for a copied layout. BindProgram stores each attribute's location and
 * byte offset, and Bind and Unbind use those stored values, so BindProgram must run for the
 * program in use before Bind. Without buffer objects bufferName stays 0, and every upload and bind
 * returns at once.
 */
#include "Gfx/VertexBuffer.h"

#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include <cstdint>

VertexBuffer::VertexBuffer(RenderContext& renderContext, const Effect* effect, const VertexLayout& vertexLayout,
                           const void* data)
    : context(renderContext), layout(vertexLayout)
{
    // Widened to 64 bits before multiplying so a large count cannot overflow int: strides 12 and 8
    // with 100 vertices give 2000 bytes, with block 1 starting at byte 1200.
    size = static_cast<GLsizeiptr>(int64_t{layout.stride + layout.secondStride} * layout.vertexCount);
    // Runs before the entry-point check, so locations and offsets are set even when no buffer is
    // made.
    BindProgram(effect);
    if (!RequireGLEntryPoints(GLFeature::BufferObjects, "VertexBuffer"))
        return;  // stays without a buffer name: uploads and binds do nothing
    glGenBuffersARB(1, &bufferName);
    Upload(data);
}

VertexBuffer::~VertexBuffer()
{
    if (bufferName != 0)
        glDeleteBuffersARB(1, &bufferName);
}

// Visits the used slots (up to the first empty one) that the last program has.
template <typename Visit>
void VertexBuffer::ForEachFoundAttribute(Visit visit) const
{
    for (const VertexAttribute& attribute : layout.attributes) {
        if (attribute.type == 0)
            break;
        // A slot with no components, or one the program lacks, is skipped.
        if (attribute.components != 0 && attribute.location != -1)
            visit(attribute);
    }
}

void VertexBuffer::BindProgram(const Effect* effect)
{
    // The first call always resolves, so that a buffer made without an
    // effect gets "absent" locations rather than the layout's zeroes.
    if (resolved && effect == lastProgram)
        return;
    resolved = true;
    lastProgram = effect;
    const GLuint program = effect ? effect->Program() : 0;
    // Where each block's next attribute goes.
    intptr_t offsets[2] = {0, intptr_t{layout.stride} * layout.vertexCount};
    for (VertexAttribute& attribute : layout.attributes) {
        if (attribute.type == 0)
            break;
        // Without a program every location is -1, so nothing gets bound.
        attribute.location = program != 0 ? glGetAttribLocation(program, attribute.name.c_str()) : -1;
        intptr_t& offset = offsets[attribute.block];
        attribute.offset = offset;
        // Offsets pack tightly and ignore any padding in the stride: a float attribute of 3
        // components moves the next one 12 bytes on.
        offset += ComponentSize(attribute.type) * attribute.components;
    }
}

void VertexBuffer::Upload(const void* data)
{
    if (!data || bufferName == 0)
        return;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, bufferName);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, size, data, GL_STATIC_DRAW_ARB);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    hasStorage = true;
}

void VertexBuffer::UploadBlock(int block, const void* data)
{
    if (!data || bufferName == 0)
        return;
    const GLsizeiptr firstBytes = GLsizeiptr{layout.stride} * layout.vertexCount;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, bufferName);
    // Allocates the full size without data, so the sub-range write below has storage to land in.
    if (!hasStorage)
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, size, nullptr, GL_STATIC_DRAW_ARB);
    hasStorage = true;
    if (block == 0)
        glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, firstBytes, data);
    else
        glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, firstBytes, size - firstBytes, data);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void VertexBuffer::Bind()
{
    if (bufferName == 0)
        return;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, bufferName);
    ForEachFoundAttribute([this](const VertexAttribute& attribute) {
        glEnableVertexAttribArray(attribute.location);
        const int stride = attribute.block == 0 ? layout.stride : layout.secondStride;
        // With a buffer bound, the pointer argument is read as a byte offset into it.
        glVertexAttribPointer(attribute.location, attribute.components, attribute.type, attribute.normalized, stride,
                              reinterpret_cast<const void*>(attribute.offset));
    });
}

void VertexBuffer::Unbind()
{
    if (bufferName == 0)
        return;
    ForEachFoundAttribute([](const VertexAttribute& attribute) { glDisableVertexAttribArray(attribute.location); });
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}
