// The description of a vertex buffer's records: up to eight named
// attributes packed in slot order, in one block of records or two. The
// layout only describes; VertexBuffer resolves the attribute locations and
// byte offsets against a program.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>

constexpr int kMaxVertexAttributes = 8;

struct VertexAttribute {
    std::string name;         // as declared in the shader, e.g. "pos"
    GLenum type = 0;          // component type; 0 marks an empty slot
    bool normalized = false;  // normalisation flag for glVertexAttribPointer
    int components = 0;       // 1 to 4
    int block = 0;            // the block of records it lies in: 0 or 1
    intptr_t offset = 0;      // byte offset of its first value in the buffer; set by BindProgram
    int location = 0;         // location in the program last bound; -1 if absent
};

// Used slots come first; the first slot of type 0 ends the list. A block's
// attributes are packed in slot order into records of the block's stride,
// which the creator sets and may exceed their packed size. The buffer holds
// vertexCount records of block 0, then as many of block 1 when its stride
// is not 0: a mesh whose positions change every frame keeps them in block 0
// and refills only that block.
struct VertexLayout {
    VertexAttribute attributes[kMaxVertexAttributes];
    int stride = 0;        // bytes per record of block 0
    int secondStride = 0;  // bytes per record of block 1; 0 when there is only block 0
    int vertexCount = 0;
};

// Bytes per component for GL_BYTE up to GL_FLOAT, the only types a layout or
// an index buffer uses; 0 for any other type.
int ComponentSize(GLenum type);
