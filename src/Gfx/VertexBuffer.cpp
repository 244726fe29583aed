#include "Gfx/VertexBuffer.h"

#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include <cstdint>

VertexBuffer::VertexBuffer(RenderContext& renderContext, const Effect* effect, const VertexLayout& vertexLayout,
                           const void* data)
    : context(renderContext), layout(vertexLayout)
{
    size = static_cast<GLsizeiptr>(int64_t{layout.stride} * layout.vertexCount);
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
    int offset = 0;
    for (VertexAttribute& attribute : layout.attributes) {
        if (attribute.type == 0)
            break;
        attribute.location = program != 0 ? glGetAttribLocation(program, attribute.name.c_str()) : -1;
        attribute.offset = offset;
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
}

void VertexBuffer::Bind()
{
    if (bufferName == 0)
        return;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, bufferName);
    ForEachFoundAttribute([this](const VertexAttribute& attribute) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, attribute.type, attribute.normalized,
                              layout.stride, reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
    });
}

void VertexBuffer::Unbind()
{
    if (bufferName == 0)
        return;
    ForEachFoundAttribute([](const VertexAttribute& attribute) { glDisableVertexAttribArray(attribute.location); });
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}
