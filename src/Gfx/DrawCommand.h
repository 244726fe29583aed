// What a DrawList records: typed commands, the payloads some of them carry in
// the payload pool, and the key that orders them for replay.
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

struct DrawCommand {
    DrawCommandType type;
    void* payload;
    Effect* groupEffect;  // effect in force when recorded; for SetEffect, the one it selects
    uint32_t sequence;    // recording counter; also the command's index in its list
};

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

// The replay order of a command, compared as one unsigned 96-bit number held
// in 128 bits:
//
//   127      96 95             64 63            32 31             0
//   +----------+-----------------+---------------+---------------+
//   |  unused  | priority ^ 2^31 | program name  |   sequence    |
//   +----------+-----------------+---------------+---------------+
//
// Flipping the priority's sign bit makes the unsigned order of that field the
// signed order of the priority. Sequence numbers are unique within a frame,
// so no two keys are equal and any correct sort gives the same order.
using DrawSortKey = unsigned __int128;

constexpr int kSortKeySequenceShift = 0;
constexpr int kSortKeyProgramShift = 32;
constexpr int kSortKeyPriorityShift = 64;
constexpr DrawSortKey kSortKeySequenceMask = DrawSortKey(0xFFFFFFFFu) << kSortKeySequenceShift;
constexpr DrawSortKey kSortKeyProgramMask = DrawSortKey(0xFFFFFFFFu) << kSortKeyProgramShift;
constexpr DrawSortKey kSortKeyPriorityMask = DrawSortKey(0xFFFFFFFFu) << kSortKeyPriorityShift;

static_assert((kSortKeySequenceMask & kSortKeyProgramMask) == 0);
static_assert((kSortKeyProgramMask & kSortKeyPriorityMask) == 0);
static_assert((kSortKeySequenceMask & kSortKeyPriorityMask) == 0);
static_assert((kSortKeySequenceMask | kSortKeyProgramMask | kSortKeyPriorityMask) == (DrawSortKey(1) << 96) - 1);

constexpr DrawSortKey MakeDrawSortKey(int32_t priority, uint32_t program, uint32_t sequence)
{
    const uint32_t orderedPriority = static_cast<uint32_t>(priority) ^ 0x80000000u;
    return (DrawSortKey(orderedPriority) << kSortKeyPriorityShift) |
           (DrawSortKey(program) << kSortKeyProgramShift) | (DrawSortKey(sequence) << kSortKeySequenceShift);
}

constexpr uint32_t SortKeySequence(DrawSortKey key)
{
    return static_cast<uint32_t>((key & kSortKeySequenceMask) >> kSortKeySequenceShift);
}

static_assert(MakeDrawSortKey(-1, 0xFFFFFFFFu, 0xFFFFFFFFu) < MakeDrawSortKey(0, 0, 0));
static_assert(MakeDrawSortKey(0, 1, 0xFFFFFFFFu) < MakeDrawSortKey(0, 2, 0));
static_assert(MakeDrawSortKey(0x7FFFFFFF, 0, 0) > MakeDrawSortKey(-0x7FFFFFFF - 1, 0xFFFFFFFFu, 0xFFFFFFFFu));
static_assert(SortKeySequence(MakeDrawSortKey(-5, 7, 1234)) == 1234);

// Commands recorded one after another under one group effect: their keys
// differ only in the sequence, and no other command's sequence lies between
// theirs. Sorting the runs by the keys of their first commands therefore
// puts every command where sorting the commands would, with a sort of
// about one item per mesh instead of one per command.
struct DrawRun {
    DrawSortKey key;  // the key of the run's first command
    uint32_t end;     // one past the sequence of its last command

    bool operator<(const DrawRun& other) const { return key < other.key; }
};
