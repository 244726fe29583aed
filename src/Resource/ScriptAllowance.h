// What all the scripts of one demo draw on together: its demo.lua and every
// effect file it loads share one allowance of instructions, processor time
// and copied values, one print budget and one math.random sequence, in the
// order they run. The demo's context owns one and starts it afresh at each
// start and each reload; a host made without one (a tool, a test) has its
// own. Nothing here is shared between two allowances.
#pragma once

#include "Resource/ScriptRandom.h"

#include <cstddef>
#include <cstdint>

// The shared limits, so an archive of a thousand spinning effect files
// cannot stall its start for the sum of their own limits.
struct SharedScriptLimits {
    uint64_t instructions = 500'000'000;  // about two seconds
    double seconds = 30.0;  // the backstop, as ScriptLimits'
    size_t copiedBytes = size_t(256) << 20;  // values handed to the player, as ScriptHost charges them
};

// Work done by scripts: VM instructions (and pattern-matching steps), the
// time inside finished calls, and the bytes charged for values copied out.
struct ScriptSpent {
    uint64_t instructions = 0;
    double wall = 0;
    double processor = 0;
    size_t copied = 0;
};

// What print and io.write may log for one demo, all its scripts together;
// past it one line says the rest is dropped.
constexpr size_t kScriptOutputBytes = size_t(256) << 10;

struct ScriptOutput {
    size_t left = kScriptOutputBytes;
    bool dropped = false;
};

struct ScriptAllowance {
    // A full allowance under limits, the output budget whole and the
    // generator at its start state.
    void Start(const SharedScriptLimits& given = {}) { *this = {given, {}, {}, {}}; }

    SharedScriptLimits limits;
    ScriptSpent spent;
    ScriptOutput output;
    CrtRandom random;
};
