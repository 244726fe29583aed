// The uniform locations a draw list's replay has looked up in the program
// in force. A location never changes while its program stays linked, so a
// name costs one glGetUniformLocation per program change instead of one per
// command; forgetting them at every program change keeps a program linked
// again between frames correct. Fixed storage: names past the last slot are
// looked up every time.
#pragma once

#include "Gfx/DrawCommand.h"
#include "Gfx/GLExtensions.h"

class DrawListUniforms {
public:
    void Forget() { used = 0; }

    // The location of name (a payload name, zero-padded to its field) in
    // program, which must be the program of every call since Forget.
    GLint Location(GLuint program, const char (&name)[kPayloadNameSize]);

private:
    static constexpr int kSlots = 32;

    struct Slot {
        char name[kPayloadNameSize];
        GLint location;
    };
    Slot slots[kSlots];
    int used = 0;
};
