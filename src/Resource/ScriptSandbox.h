// The libraries a demo script sees. Scripts arrive inside demo archives from
// anyone and only declare data, yet many were written against a desktop Lua:
// base, coroutine, table, string, bit32 and math are there as Lua has them
// (math.random as on the platform demos are written on, ScriptRandom.h),
// load and loadstring take text only, and harmless calls get stand-ins:
// print and io.write go to the log (within a budget per demo), io.flush does nothing, os.getenv finds
// no variable, os keeps its clock and calendar, debug.traceback works. Every
// other function of io, os and debug, and dofile, loadfile and require,
// raise an error that names the function: nothing reads or writes files,
// runs processes, loads code from outside or reaches inside the host. The
// limits on instructions, memory and time are ScriptHost's.
#pragma once

#include <cstddef>

struct lua_State;

// Opens the sandbox in a fresh state. Runs protected, with the CrtRandom
// that math.random draws on as its light userdata argument.
int OpenSandbox(lua_State* state);

// What print and io.write may log for one demo, all its scripts together;
// past it one line says the rest is dropped.
constexpr size_t kScriptOutputBytes = size_t(256) << 10;

// Starts one demo's output budget afresh (ScriptHost::StartDemoLoad).
void StartScriptOutput();
