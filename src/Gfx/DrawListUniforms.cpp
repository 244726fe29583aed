/*
 * Interned names go into an open-addressing table of ids, which grows to stay at most half full.
 */
#include "Gfx/DrawListUniforms.h"

DrawListUniforms::DrawListUniforms() : table(64, -1)
{
}

uint32_t DrawListUniforms::Add(const char* text, int length, uint32_t hash)
{
    Name name{};
    // The copy goes into zeroed text, so a cut name stays NUL-terminated.
    std::memcpy(name.text, text, length);
    name.hash = hash;
    names.push_back(name);
    const auto id = static_cast<int32_t>(names.size() - 1);
    if (names.size() * 2 <= table.size()) {
        Place(id);
    } else {  // keep the table at most half full
        // Growing re-places every id; 33 names in 64 slots make 128 slots.
        table.assign(table.size() * 2, -1);
        for (int32_t known = 0; known <= id; ++known)
            Place(known);
    }
    return static_cast<uint32_t>(id);
}

void DrawListUniforms::Place(int32_t id)
{
    for (uint32_t slot = names[id].hash;; ++slot) {
        int32_t& entry = table[slot & (table.size() - 1)];
        if (entry < 0) {
            entry = id;
            return;
        }
    }
}
