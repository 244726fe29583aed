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
// selects) is not kept in it: the list files the command under that
// effect's group.
struct DrawCommand {
    DrawCommandType type;
    uint32_t sequence;  // recording counter, unique within a frame
    void* payload;
};
static_assert(sizeof(DrawCommand) == 16);

// Uniform and sampler names hold at most 31 characters; the rest of the
// field is zeros, so that two names compare as 32 bytes.
constexpr int kPayloadNameSize = 32;

struct TexturePayload {
    char name[kPayloadNameSize];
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
    char name[kPayloadNameSize];
    float values[16];
};

struct VectorPayload {
    char name[kPayloadNameSize];
    float values[4];
};

static_assert(sizeof(TexturePayload) <= PayloadPool::kItemSize);
static_assert(sizeof(DrawArraysPayload) <= PayloadPool::kItemSize);
static_assert(sizeof(DrawElementsPayload) <= PayloadPool::kItemSize);
static_assert(sizeof(MatrixPayload) == PayloadPool::kItemSize);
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
// program, sequence), which is total: any correct sort gives that order.
using DrawGroupKey = uint64_t;

constexpr DrawGroupKey MakeDrawGroupKey(int32_t priority, uint32_t program)
{
    const uint32_t orderedPriority = static_cast<uint32_t>(priority) ^ 0x80000000u;
    return (DrawGroupKey(orderedPriority) << 32) | program;
}

static_assert(MakeDrawGroupKey(-1, 0xFFFFFFFFu) < MakeDrawGroupKey(0, 0));
static_assert(MakeDrawGroupKey(0, 1) < MakeDrawGroupKey(0, 2));
static_assert(MakeDrawGroupKey(0x7FFFFFFF, 0) > MakeDrawGroupKey(-0x7FFFFFFF - 1, 0xFFFFFFFFu));
