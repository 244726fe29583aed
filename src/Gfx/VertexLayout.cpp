/*
 * Maps a GL component type to its byte size, which BindProgram uses to pack attribute offsets.
 */
#include "Gfx/VertexLayout.h"

int ComponentSize(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    default:
        return 0;
    }
}
