// One drawable piece of a mesh on the GPU: its buffers and the effect it is
// drawn with. The scene renderer owns the items and their buffers; the draw
// list only points at the buffers.
#pragma once

#include "Gfx/IndexBuffer.h"
#include "Gfx/VertexBuffer.h"

#include <memory>

class Effect;

struct DrawItem {
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<IndexBuffer> indexBuffer;  // null when the mesh has no indices
    Effect* effect = nullptr;  // not owned: one of the renderer's effects or its default effect
};
