// What a DrawList records: typed commands, the payloads some of them carry in
// the payload pool, and the key that orders their groups for replay.
#pragma once

#include "Gfx/PayloadPool.h"

#include <cstdint>

class Effect;
class Texture;

enum class DrawCommandType : int {
    SetEffect = 3,           // payload: the Effect, or null for no program
    BindVertexBuffer = 4,    // payload: the VertexBuffer
    BindIndexBuffer = 5,     // payload: the IndexBuffer
    SetTexture = 6,          // payload: TexturePayload
    UnbindVertexBuffer = 7,  // payload: the VertexBuffer
    UnbindIndexBuffer = 8,   // payload: the IndexBuffer
    DrawArrays = 9,          // payload: DrawArraysPayload
    DrawElements = 10,       // payload: DrawElementsPayload
    SetMatrix = 11,          // payload: MatrixPayload
    SetVector = 12,          // payload: VectorPayload
};

// The effect a command was recorded under (for SetEffect, the one it
// selects) and its place in the recording are not kept in it: the list
// files the command at the end of that effect's group.
struct DrawCommand {
    DrawCommandType type;
    void* payload;
};
static_assert(sizeof(DrawCommand) == 2 * sizeof(void*));  // a type and a pointer, no more

// A uniform or sampler name, as its id in the list's DrawListUniforms.
using DrawNameId = uint32_t;

struct TexturePayload {
    DrawNameId name;
    Texture* texture;  // may be null: binds texture name 0
};

struct DrawArraysPayload {
    int mode;
    int count;
    int first;  // always 0
};

struct DrawElementsPayload {
    int mode;
    int count;
};

struct MatrixPayload {
    DrawNameId name;
    float values[16];
};

struct VectorPayload {
    DrawNameId name;
    float values[4];
};

static_assert(sizeof(TexturePayload) <= PayloadPool::kItemSize);
static_assert(sizeof(DrawArraysPayload) <= PayloadPool::kItemSize);
static_assert(sizeof(DrawElementsPayload) <= PayloadPool::kItemSize);
static_assert(sizeof(MatrixPayload) <= PayloadPool::kItemSize);
static_assert(sizeof(VectorPayload) <= PayloadPool::kItemSize);

// The replay order of a group of commands, compared as one unsigned 64-bit
// number:
//
//   63             32 31             0
//   +-----------------+---------------+
//   | priority ^ 2^31 | program name  |
//   +-----------------+---------------+
//
// from the group effect: 0 and 0 without one. Flipping the priority's sign
// bit makes the unsigned order of that field the signed order of the
// priority. A group holds its commands in recording order, so replaying the
// groups in key order replays the commands in the order of (priority,
// program, recording order), which is total: keys are unique per group.
using DrawGroupKey = uint64_t;

constexpr DrawGroupKey MakeDrawGroupKey(int32_t priority, uint32_t program)
{
    const uint32_t orderedPriority = static_cast<uint32_t>(priority) ^ 0x80000000u;
    return (DrawGroupKey(orderedPriority) << 32) | program;
}

static_assert(MakeDrawGroupKey(-1, 0xFFFFFFFFu) < MakeDrawGroupKey(0, 0));
static_assert(MakeDrawGroupKey(0, 1) < MakeDrawGroupKey(0, 2));
static_assert(MakeDrawGroupKey(0x7FFFFFFF, 0) > MakeDrawGroupKey(-0x7FFFFFFF - 1, 0xFFFFFFFFu));
