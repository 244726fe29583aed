// The executors of DrawList: each command type's GL work, skipped where the
// state it would set is already in force. Objects are compared by identity.
// Uniform and sampler names are looked up once per program change.
#include "Gfx/DrawList.h"

#include "Gfx/Effect.h"
#include "Gfx/IndexBuffer.h"
#include "Gfx/RenderContext.h"
#include "Gfx/Texture.h"
#include "Gfx/Uniform.h"
#include "Gfx/VertexBuffer.h"

// A draw's work in the driver pushes the recorded commands and payloads
// out of the caches; asking for them some commands ahead hides the wait:
// first for the commands, later for the payloads they point at.
void DrawList::ReplayGroup(const std::vector<DrawCommand>& group)
{
    constexpr size_t kCommandsAhead = 32;
    constexpr size_t kPayloadsAhead = 8;
    for (size_t i = 0; i < group.size(); ++i) {
        if (i + kCommandsAhead < group.size())
            __builtin_prefetch(&group[i + kCommandsAhead]);
        if (i + kPayloadsAhead < group.size())
            __builtin_prefetch(group[i + kPayloadsAhead].payload);
        Replay(group[i]);
    }
}

void DrawList::Replay(const DrawCommand& command)
{
    void* payload = command.payload;
    switch (command.type) {
    case DrawCommandType::SetEffect:
        ApplyEffect(static_cast<Effect*>(payload));
        break;
    case DrawCommandType::BindVertexBuffer:
        BindVertexBufferNow(static_cast<VertexBuffer*>(payload));
        break;
    case DrawCommandType::BindIndexBuffer:
        BindIndexBufferNow(static_cast<IndexBuffer*>(payload));
        break;
    case DrawCommandType::SetTexture:
        BindTextureNow(*static_cast<const TexturePayload*>(payload));
        break;
    case DrawCommandType::UnbindVertexBuffer:
        UnbindVertexBufferNow(static_cast<VertexBuffer*>(payload));
        break;
    case DrawCommandType::UnbindIndexBuffer:
        UnbindIndexBufferNow(static_cast<IndexBuffer*>(payload));
        break;
    case DrawCommandType::DrawArrays: {
        const auto& draw = *static_cast<const DrawArraysPayload*>(payload);
        glDrawArrays(draw.mode, draw.first, draw.count);
        break;
    }
    case DrawCommandType::DrawElements:
        DrawElementsNow(*static_cast<const DrawElementsPayload*>(payload));
        break;
    case DrawCommandType::SetMatrix:
        SetMatrixNow(*static_cast<const MatrixPayload*>(payload));
        break;
    case DrawCommandType::SetVector:
        SetVectorNow(*static_cast<const VectorPayload*>(payload));
        break;
    }
}

GLuint DrawList::CurrentProgram() const
{
    return currentEffect ? currentEffect->Program() : 0;
}

void DrawList::ApplyEffect(Effect* effect)
{
    if (effect == currentEffect)
        return;
    if (effect)
        effect->Apply();
    else
        glUseProgram(0);
    for (GLuint location = 0; location < kMaxVertexAttributes; ++location)
        glDisableVertexAttribArray(location);
    currentEffect = effect;
    currentTexture = nullptr;
    uniforms.ForgetLocations();
    // Its arrays are off now, and its locations belong to the old program:
    // the next bind of that buffer must set it up again.
    currentVertexBuffer = nullptr;
}

void DrawList::BindVertexBufferNow(VertexBuffer* buffer)
{
    if (buffer == currentVertexBuffer)
        return;
    buffer->BindProgram(currentEffect);
    buffer->Bind();
    currentVertexBuffer = buffer;
}

void DrawList::BindIndexBufferNow(IndexBuffer* buffer)
{
    if (buffer == currentIndexBuffer)
        return;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffer->BufferName());
    currentIndexBuffer = buffer;
}

// Every sampler reads texture unit 0; the last texture set before a draw wins.
void DrawList::BindTextureNow(const TexturePayload& payload)
{
    Texture* texture = payload.texture;
    if (texture == currentTexture)
        return;
    context.BindTexture(texture ? texture->Name() : 0);
    if (const GLuint program = CurrentProgram())
        SetUniformAt(uniforms.Location(program, payload.name), 0);
    currentTexture = texture;
}

void DrawList::UnbindVertexBufferNow(VertexBuffer* buffer)
{
    // Leaving the current buffer bound makes a following bind of it free.
    if (buffer == currentVertexBuffer)
        return;
    buffer->Unbind();
    currentVertexBuffer = nullptr;
}

void DrawList::UnbindIndexBufferNow(IndexBuffer* buffer)
{
    if (buffer == currentIndexBuffer)
        return;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    currentIndexBuffer = nullptr;
}

void DrawList::DrawElementsNow(const DrawElementsPayload& payload)
{
    if (!currentIndexBuffer)
        return;
    glDrawElements(payload.mode, payload.count, currentIndexBuffer->IndexType(), nullptr);
}

void DrawList::SetMatrixNow(const MatrixPayload& payload)
{
    if (const GLuint program = CurrentProgram())
        SetUniformMatrixAt(uniforms.Location(program, payload.name), payload.values);
}

void DrawList::SetVectorNow(const VectorPayload& payload)
{
    if (const GLuint program = CurrentProgram())
        SetUniformAt(uniforms.Location(program, payload.name), payload.values);
}
