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

struct lua_State;

// Opens the sandbox in a fresh state. Runs protected, with the demo's
// ScriptAllowance as its light userdata argument: math.random draws on its
// generator, print and io.write on its output budget. The allowance must
// outlive the state.
int OpenSandbox(lua_State* state);
