// Records a scene pass as typed commands without touching GL, then sorts them
// by (effect priority, effect program, recording order) and replays them,
// skipping binds that would change nothing. Each effect's program is thus
// made current once per priority band, and priorities order the effects.
// The list points at effects, buffers and textures; it owns none of them.
#pragma once

#include "Gfx/DrawCommand.h"
#include "Gfx/DrawListUniforms.h"
#include "Gfx/GLExtensions.h"
#include "Gfx/PayloadPool.h"
#include "Core/Matrix4.h"

#include <cstdint>
#include <vector>

class Effect;
class IndexBuffer;
class RenderContext;
class Texture;
class VertexBuffer;

class DrawList {
public:
    explicit DrawList(RenderContext& context);

    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Recording. Every later command is grouped under the effect selected
    // here (null selects no program). Names are cut to kMaxUniformName (31)
    // characters, as every path cuts them; matrices (16 floats) and vectors
    // (4 floats) are copied at once.
    void SetEffect(Effect* effect);
    void BindVertexBuffer(VertexBuffer* buffer);
    void BindIndexBuffer(IndexBuffer* buffer);
    void SetTexture(const char* samplerName, Texture* texture);  // texture may be null
    void UnbindVertexBuffer(VertexBuffer* buffer);
    void UnbindIndexBuffer(IndexBuffer* buffer);
    void DrawArrays(GLenum mode, int count);
    void DrawElements(GLenum mode, int count);  // with the index buffer in force
    void SetMatrix(const char* name, const float* values);
    void SetVector(const char* name, const float* values);
    void SetMatrix(const char* name, const Matrix4& matrix) { SetMatrix(name, matrix.m); }
    void SetVector(const char* name, const Vector4& vector)
    {
        const float values[4] = {vector.x, vector.y, vector.z, vector.w};
        SetVector(name, values);
    }

    // Sorts, replays and empties the list. An empty list makes no GL call.
    void Execute();

    int CommandCount() const { return static_cast<int>(commandCount); }
    const PayloadPool& Pool() const { return pool; }

private:
    template <typename Payload>
    Payload* NewPayload();
    void Record(DrawCommandType type, void* payload);
    int GroupOf(const Effect* effect);
    void Sort();
    void ReplayGroup(const std::vector<DrawCommand>& group);
    void Replay(const DrawCommand& command);
    void Reset();

    void ApplyEffect(Effect* effect);
    void BindVertexBufferNow(VertexBuffer* buffer);
    void BindIndexBufferNow(IndexBuffer* buffer);
    void BindTextureNow(const TexturePayload& payload);
    void UnbindVertexBufferNow(VertexBuffer* buffer);
    void UnbindIndexBufferNow(IndexBuffer* buffer);
    void DrawElementsNow(const DrawElementsPayload& payload);
    void SetMatrixNow(const MatrixPayload& payload);
    void SetVectorNow(const VectorPayload& payload);
    GLuint CurrentProgram() const;  // 0 without a current effect

    RenderContext& context;
    bool glReady;  // the driver has every entry point the executors call

    // The commands recorded under one group key, in recording order. A group
    // lives as long as the list, so its storage serves every frame; there is
    // one per key met so far, the first for the key of no effect.
    struct Group {
        DrawGroupKey key;
        const Effect* lastEffect;  // filed here last in this frame
        std::vector<DrawCommand> commands;
    };
    std::vector<Group> groups;
    std::vector<int> order;  // replay order of the groups in use; capacity kept
    uint32_t commandCount = 0;  // recorded since the last Execute
    Effect* recordingEffect = nullptr;
    int recordingGroup = 0;  // the group of recordingEffect
    PayloadPool pool;
    DrawListUniforms uniforms;  // the names recorded; their locations in the current effect's program

    // Executor state, valid during a replay: what the last commands left bound.
    Effect* currentEffect = nullptr;
    VertexBuffer* currentVertexBuffer = nullptr;
    IndexBuffer* currentIndexBuffer = nullptr;
    Texture* currentTexture = nullptr;  // since the last effect change
};
