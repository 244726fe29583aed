// The uniform locations a draw list's replay has looked up in the program
// in force. A location never changes while its program stays linked, so a
// name costs one glGetUniformLocation per program change instead of one per
// command; forgetting them at every program change keeps a program linked
// again between frames correct. Fixed storage: names past the last slot are
// looked up every time.
#pragma once

#include "Gfx/DrawCommand.h"
#include "Gfx/GLExtensions.h"

#include <cstdint>
#include <cstring>

class DrawListUniforms {
public:
    void Forget() { used = 0; }

    // The location of name (a payload name, zero-padded to its field) in
    // program, which must be the program of every call since Forget.
    GLint Location(GLuint program, const char (&name)[kPayloadNameSize])
    {
        for (int i = 0; i < used; ++i) {
            if (SameName(slots[i].name, name))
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

private:
    static constexpr int kSlots = 32;

    struct Slot {
        char name[kPayloadNameSize];
        GLint location;
    };

    // Zero-padded names are equal when their fields are.
    static bool SameName(const char* a, const char* b)
    {
        uint64_t x[kPayloadNameSize / 8], y[kPayloadNameSize / 8];
        std::memcpy(x, a, kPayloadNameSize);
        std::memcpy(y, b, kPayloadNameSize);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
    }

    Slot slots[kSlots];
    int used = 0;
};
