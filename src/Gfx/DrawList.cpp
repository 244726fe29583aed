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
    for (int i = 0; i < kPayloadNameSize - 1 && name[i]; ++i)
        field[i] = name[i];
}

}  // namespace

DrawList::DrawList(RenderContext& renderContext)
    : context(renderContext),
      glReady(RequireGLEntryPoints(GLFeature::BufferObjects, "DrawList") &&
              RequireGLEntryPoints(GLFeature::ShaderPrograms, "DrawList")),
      groups{Group{MakeDrawGroupKey(0, 0), nullptr, {}}}
{
}

template <typename Payload>
Payload* DrawList::NewPayload()
{
    static_assert(sizeof(Payload) <= PayloadPool::kItemSize && alignof(Payload) <= PayloadPool::kAlignment);
    return new (pool.Allocate(static_cast<int>(sizeof(Payload)))) Payload;
}

void DrawList::Record(DrawCommandType type, void* payload)
{
    groups[recordingGroup].commands.push_back(DrawCommand{type, sequence++, payload});
}

// The key is read when the effect is selected: priority and program do not
// change between recording and replay. Groups remember the effect filed in
// them last, which lets an effect be found again without reading its key;
// Reset forgets them, as an effect need not outlive the frame it is used in.
int DrawList::GroupOf(const Effect* effect)
{
    if (!effect)
        return 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].lastEffect == effect)
            return static_cast<int>(i);
    }
    const DrawGroupKey key = MakeDrawGroupKey(effect->Priority(), effect->Program());
    size_t found = 0;
    while (found < groups.size() && groups[found].key != key)
        ++found;
    if (found == groups.size())
        groups.push_back(Group{key, nullptr, {}});
    groups[found].lastEffect = effect;
    return static_cast<int>(found);
}

void DrawList::SetEffect(Effect* effect)
{
    if (effect != recordingEffect) {  // the command is grouped under the effect it selects
        recordingEffect = effect;
        recordingGroup = GroupOf(effect);
    }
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
    if (glReady && sequence > 0) {
        Sort();
        for (int group : order)
            ReplayGroup(groups[group].commands);
    }
    Reset();
}

void DrawList::Sort()
{
    order.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
        if (!groups[i].commands.empty())
            order.push_back(static_cast<int>(i));
    }
    std::sort(order.begin(), order.end(), [this](int a, int b) { return groups[a].key < groups[b].key; });
}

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

void DrawList::Reset()
{
    for (Group& group : groups) {
        group.commands.clear();
        group.lastEffect = nullptr;
    }
    sequence = 0;
    recordingEffect = nullptr;
    recordingGroup = 0;
    pool.Rewind();
    currentEffect = nullptr;
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    currentTexture = nullptr;
    uniforms.Forget();
}
