/*
 * Records draw commands into groups keyed by effect and replays them in key order. Each recording
 * call appends one command to the group of the effect last selected, and any payload goes into the
 * pool. SetEffect switches that group through GroupOf. Execute sorts the non-empty groups by key,
 * replays each in recording order, then Reset empties the groups, rewinds the pool and clears the
 * executor state.
 */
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

// Group 0 exists from the start for the key of no effect, so recordingGroup 0 is valid before any
// SetEffect.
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
    // Payloads take fixed-size pool items and are never destroyed one by one; Reset reclaims them
    // all at once with pool.Rewind.
    static_assert(sizeof(Payload) <= PayloadPool::kItemSize && alignof(Payload) <= PayloadPool::kAlignment);
    return new (pool.Allocate(static_cast<int>(sizeof(Payload)))) Payload;
}

void DrawList::Record(DrawCommandType type, void* payload)
{
    groups[recordingGroup].commands.push_back(DrawCommand{type, payload});
    ++commandCount;
}

// The key is read when the effect is selected: priority and program do not
// change between recording and replay. Groups remember the effect filed in
// them last, which lets an effect be found again without reading its key;
// Reset forgets them, as an effect need not outlive the frame it is used in.
int DrawList::GroupOf(const Effect* effect)
{
    if (!effect)
        return 0;
    // A scan by identity comes first and reads no key; only an effect not yet filed this frame has
    // its key built and matched.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].lastEffect == effect)
            return static_cast<int>(i);
    }
    const DrawGroupKey key = MakeDrawGroupKey(effect->Priority(), effect->Program());
    size_t found = 0;
    while (found < groups.size() && groups[found].key != key)
        ++found;
    // A new key gets a group that lives as long as the list. An effect whose priority and program
    // are both 0 shares group 0 with null.
    if (found == groups.size())
        groups.push_back(Group{key, nullptr, {}});
    groups[found].lastEffect = effect;
    return static_cast<int>(found);
}

void DrawList::SetEffect(Effect* effect)
{
    if (effect != recordingEffect) {  // the command is grouped under the effect it selects
        recordingEffect = effect;
        // The group switches before Record, so the SetEffect command is filed in the new effect's
        // group, ahead of the commands recorded after it.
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
    payload->name = uniforms.Intern(samplerName);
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
    payload->name = uniforms.Intern(name);
    std::memcpy(payload->values, values, sizeof(payload->values));
    Record(DrawCommandType::SetMatrix, payload);
}

void DrawList::SetVector(const char* name, const float* values)
{
    auto* payload = NewPayload<VectorPayload>();
    payload->name = uniforms.Intern(name);
    std::memcpy(payload->values, values, sizeof(payload->values));
    Record(DrawCommandType::SetVector, payload);
}

void DrawList::Execute()
{
    // Without the GL entry points nothing replays, yet the list is still emptied.
    if (glReady && commandCount > 0) {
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
    // Each key has one group, so the order is total even though std::sort is not stable; inside a
    // group the order stays the recording order.
    std::sort(order.begin(), order.end(), [this](int a, int b) { return groups[a].key < groups[b].key; });
}

void DrawList::Reset()
{
    for (Group& group : groups) {
        group.commands.clear();
        group.lastEffect = nullptr;
    }
    commandCount = 0;
    recordingEffect = nullptr;
    recordingGroup = 0;
    // The next frame reuses this frame's payload memory. The executor state is cleared so that a
    // frame's first bind is never skipped against an object from the last frame.
    pool.Rewind();
    currentEffect = nullptr;
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    currentTexture = nullptr;
    uniforms.ForgetLocations();
}
