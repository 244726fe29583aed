// math.random and math.randomseed as demo scripts see them on the platform
// demos are written on: Lua 5.2's math library over the Microsoft C
// runtime's rand(), so a demo that places or colours things at random looks
// here as its maker saw it. The C library's own rand() differs from platform
// to platform and is never used.
#pragma once

#include <cstdint>

struct lua_State;

// The Microsoft C runtime's generator: a 32-bit linear congruence whose
// values are bits 16 to 30 of the state.
struct CrtRandom {
    static constexpr int kMax = 32767;  // RAND_MAX

    uint32_t state = 1;  // as at program start

    int Next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

// Replaces math.random and math.randomseed in the state's math table with
// ones drawing on `generator`, which must outlive the state.
void OpenCrtRandom(lua_State* state, CrtRandom& generator);
