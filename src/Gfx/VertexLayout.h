// The description of one vertex record: up to eight named attributes packed
// in slot order. The layout only describes; VertexBuffer resolves the
// attribute locations and byte offsets against a program.
#pragma once

#include <GL/gl.h>

#include <string>

constexpr int kMaxVertexAttributes = 8;

struct VertexAttribute {
    std::string name;         // as declared in the shader, e.g. "pos"
    GLenum type = 0;          // component type; 0 marks an empty slot
    bool normalized = false;  // normalisation flag for glVertexAttribPointer
    int components = 0;       // 1 to 4
    int offset = 0;           // byte offset in the vertex; set by BindProgram
    int location = 0;         // location in the program last bound; -1 if absent
};

// Used slots come first; the first slot of type 0 ends the list. The stride
// is set by the creator and may exceed the packed size of the attributes.
struct VertexLayout {
    VertexAttribute attributes[kMaxVertexAttributes];
    int stride = 0;
    int vertexCount = 0;
};

// Bytes per component for GL_BYTE up to GL_FLOAT, the only types a layout or
// an index buffer uses; 0 for any other type.
int ComponentSize(GLenum type);
