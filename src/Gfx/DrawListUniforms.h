// The uniform and sampler names a draw list records, each kept once with a
// small id that payloads carry instead of the text, and the names'
// locations in the program in force during a replay. A location never
// changes while its program stays linked, so a name costs one
// glGetUniformLocation per program change instead of one per command;
// forgetting the locations at every program change keeps a program linked
// again between frames correct. Names stay for the life of the list: a
// scene uses a few dozen, and after its first frame recording allocates
// nothing.
#pragma once

#include "Gfx/GLExtensions.h"
#include "Gfx/Uniform.h"

#include <cstdint>
#include <cstring>
#include <vector>

class DrawListUniforms {
public:
    static constexpr int kNameSize = kMaxUniformName + 1;  // longer names are cut, as every path cuts them

    DrawListUniforms();

    // The id of name, cut to kMaxUniformName characters; equal texts get
    // equal ids.
    uint32_t Intern(const char* name)
    {
        uint32_t hash = 2166136261u;  // FNV-1a
        int length = 0;
        while (length < kNameSize - 1 && name[length]) {
            hash = (hash ^ static_cast<uint8_t>(name[length])) * 16777619u;
            ++length;
        }
        for (uint32_t slot = hash;; ++slot) {
            const int32_t id = table[slot & (table.size() - 1)];
            if (id < 0)
                return Add(name, length, hash);
            const Name& known = names[id];
            if (known.hash == hash && std::memcmp(known.text, name, length) == 0 && known.text[length] == '\0')
                return static_cast<uint32_t>(id);
        }
    }

    void ForgetLocations() { ++generation; }

    // The location of the name in program, which must be the program of
    // every call since ForgetLocations.
    GLint Location(GLuint program, uint32_t id)
    {
        Name& name = names[id];
        if (name.generation != generation) {
            name.location = glGetUniformLocation(program, name.text);
            name.generation = generation;
        }
        return name.location;
    }

private:
    struct Name {
        char text[kNameSize];  // zero-padded
        uint32_t hash;
        uint32_t generation;  // location is valid when this is the current generation
        GLint location;
    };

    uint32_t Add(const char* text, int length, uint32_t hash);
    void Place(int32_t id);

    std::vector<Name> names;     // by id
    std::vector<int32_t> table;  // open addressing on the hash: ids, -1 where free; a power of two long
    uint32_t generation = 1;     // no name has a location yet
};
