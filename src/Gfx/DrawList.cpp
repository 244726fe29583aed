#include "Gfx/DrawList.h"

#include "Gfx/Effect.h"
#include "Gfx/IndexBuffer.h"
#include "Gfx/RenderContext.h"
#include "Gfx/Texture.h"
#include "Gfx/VertexBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

void CopyName(char (&field)[kPayloadNameSize], const char* name)
{
    std::memset(field, 0, kPayloadNameSize);
    std::memcpy(field, name, strnlen(name, kPayloadNameSize - 1));
}

}  // namespace

DrawList::DrawList(RenderContext& renderContext)
    : context(renderContext),
      glReady(RequireGLEntryPoints(GLFeature::BufferObjects, "DrawList") &&
              RequireGLEntryPoints(GLFeature::ShaderPrograms, "DrawList"))
{
}

template <typename Payload>
Payload* DrawList::NewPayload()
{
    static_assert(sizeof(Payload) <= PayloadPool::kItemSize);
    return new (pool.Allocate()) Payload;
}

void DrawList::Record(DrawCommandType type, void* payload)
{
    commands.push_back(DrawCommand{type, payload, recordingEffect, sequence++});
}

void DrawList::SetEffect(Effect* effect)
{
    recordingEffect = effect;  // the command is grouped under the effect it selects
    Record(DrawCommandType::SetEffect, effect);
}

void DrawList::BindVertexBuffer(VertexBuffer* buffer)
{
    Record(DrawCommandType::BindVertexBuffer, buffer);
}

void DrawList::BindIndexBuffer(IndexBuffer* buffer)
{
    Record(DrawCommandType::BindIndexBuffer, buffer);
}

void DrawList::SetTexture(const char* samplerName, Texture* texture)
{
    auto* payload = NewPayload<TexturePayload>();
    CopyName(payload->name, samplerName);
    payload->texture = texture;
    Record(DrawCommandType::SetTexture, payload);
}

void DrawList::UnbindVertexBuffer(VertexBuffer* buffer)
{
    Record(DrawCommandType::UnbindVertexBuffer, buffer);
}

void DrawList::UnbindIndexBuffer(IndexBuffer* buffer)
{
    Record(DrawCommandType::UnbindIndexBuffer, buffer);
}

void DrawList::DrawArrays(GLenum mode, int count)
{
    auto* payload = NewPayload<DrawArraysPayload>();
    *payload = DrawArraysPayload{static_cast<int>(mode), count, 0};
    Record(DrawCommandType::DrawArrays, payload);
}

void DrawList::DrawElements(GLenum mode, int count)
{
    auto* payload = NewPayload<DrawElementsPayload>();
    *payload = DrawElementsPayload{static_cast<int>(mode), count};
    Record(DrawCommandType::DrawElements, payload);
}

void DrawList::SetMatrix(const char* name, const float* values)
{
    auto* payload = NewPayload<MatrixPayload>();
    CopyName(payload->name, name);
    std::memcpy(payload->values, values, sizeof(payload->values));
    Record(DrawCommandType::SetMatrix, payload);
}

void DrawList::SetVector(const char* name, const float* values)
{
    auto* payload = NewPayload<VectorPayload>();
    CopyName(payload->name, name);
    std::memcpy(payload->values, values, sizeof(payload->values));
    Record(DrawCommandType::SetVector, payload);
}

void DrawList::Execute()
{
    if (glReady && !commands.empty()) {
        Sort();
        for (const DrawRun& run : order) {
            for (uint32_t i = SortKeySequence(run.key); i < run.end; ++i)
                Replay(commands[i]);
        }
    }
    Reset();
}

void DrawList::Sort()
{
    order.clear();
    const auto count = static_cast<uint32_t>(commands.size());
    uint32_t start = 0;
    while (start < count) {
        const Effect* effect = commands[start].groupEffect;
        uint32_t end = start + 1;
        while (end < count && commands[end].groupEffect == effect)
            ++end;
        const DrawSortKey key = MakeDrawSortKey(effect ? effect->Priority() : 0, effect ? effect->Program() : 0, start);
        order.push_back(DrawRun{key, end});
        start = end;
    }
    std::sort(order.begin(), order.end());
}

void DrawList::Reset()
{
    commands.clear();
    sequence = 0;
    recordingEffect = nullptr;
    pool.Rewind();
    currentEffect = nullptr;
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    currentTexture = nullptr;
    uniforms.Forget();
}
