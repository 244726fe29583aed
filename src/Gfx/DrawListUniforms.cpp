#include "Gfx/DrawListUniforms.h"

#include <cstring>

GLint DrawListUniforms::Location(GLuint program, const char (&name)[kPayloadNameSize])
{
    for (int i = 0; i < used; ++i) {
        if (std::memcmp(slots[i].name, name, kPayloadNameSize) == 0)
            return slots[i].location;
    }
    const GLint location = glGetUniformLocation(program, name);
    if (used < kSlots) {
        std::memcpy(slots[used].name, name, kPayloadNameSize);
        slots[used].location = location;
        ++used;
    }
    return location;
}
