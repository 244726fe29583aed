#include "Resource/ScriptSandbox.h"

#include "Core/PrintableText.h"
#include "Resource/ScriptAllowance.h"
#include "Platform/Log.h"

#include <lua.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// A script's text reaches the log escaped (Printable), so it can neither
// write a line that reads as the player's own nor send a terminal escape;
// the tabs between print's arguments stay tabs.
std::string Escaped(std::string_view text)
{
    std::string escaped;
    size_t start = 0;
    for (size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t', start)) {
        escaped += Aster::Printable(text.substr(start, tab - start)) + '\t';
        start = tab + 1;
    }
    return escaped + Aster::Printable(text.substr(start));
}

// One line of script output to the log while the demo's budget lasts. The
// stand-ins carry the budget as their upvalue.
void LogOutput(lua_State* state, const char* text, size_t length)
{
    auto* output = static_cast<ScriptOutput*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (output->dropped)
        return;
    if (length >= output->left) {
        output->dropped = true;
        LogWarning("scripts printed %zu KiB: further output dropped", kScriptOutputBytes >> 10);
        return;
    }
    output->left -= length + 1;  // and its line feed
    LogInfo("%s", Escaped(std::string_view(text, length)).c_str());
}

// load, but for text chunks only: precompiled chunks are not checked by Lua
// and can break out of the state.
int LoadText(lua_State* state)
{
    if (lua_gettop(state) < 3)
        lua_settop(state, 3);  // an absent environment argument must stay absent
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

void WrapLoader(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcclosure(state, LoadText, 1);
    lua_setglobal(state, name);
}

// print: its arguments as tostring shows them, tab-separated, as one log line.
int Print(lua_State* state)
{
    const int count = lua_gettop(state);
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            luaL_addchar(&line, '\t');
        luaL_tolstring(state, i, nullptr);
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    LogOutput(state, text, length);
    return 0;
}

// io.write: its strings and numbers as one log line. The log ends every
// line itself, so one closing line feed is dropped.
int Write(lua_State* state)
{
    const int count = lua_gettop(state);
    luaL_Buffer text;
    luaL_buffinit(state, &text);
    for (int i = 1; i <= count; ++i) {
        size_t length = 0;
        const char* part = luaL_checklstring(state, i, &length);
        luaL_addlstring(&text, part, length);
    }
    luaL_pushresult(&text);
    size_t length = 0;
    const char* written = lua_tolstring(state, -1, &length);
    if (length > 0 && written[length - 1] == '\n')
        --length;
    LogOutput(state, written, length);
    return 0;
}

// setmetatable, refusing finalizers: Lua turns the hooks off while a __gc
// runs, so the limits could not stop one. Lua marks an object for
// finalization only when the metatable it gets already holds __gc, so a
// __gc added to the metatable later is never called.
int SetMetatable(lua_State* state)
{
    if (lua_istable(state, 2)) {
        lua_pushliteral(state, "__gc");
        lua_rawget(state, 2);
        if (!lua_isnil(state, -1))
            return luaL_error(state, "setmetatable: demo scripts may not set finalizers (__gc)");
        lua_pop(state, 1);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

void GuardSetMetatable(lua_State* state)
{
    lua_getglobal(state, "setmetatable");
    lua_pushcclosure(state, SetMetatable, 1);
    lua_setglobal(state, "setmetatable");
}

// io.flush and os.getenv: nothing to flush, no variable to find.
int Nothing(lua_State*)
{
    return 0;
}

// Upvalue: the whole message.
int Refuse(lua_State* state)
{
    return luaL_error(state, "%s", lua_tostring(state, lua_upvalueindex(1)));
}

// A new global table holding only `kept` from the library that `open`
// makes (which registers it nowhere); none with a null `open`.
void OpenPart(lua_State* state, const char* library, lua_CFunction open, std::initializer_list<const char*> kept)
{
    lua_newtable(state);
    if (open) {
        lua_pushcfunction(state, open);
        lua_call(state, 0, 1);
        for (const char* name : kept) {
            lua_getfield(state, -1, name);
            lua_setfield(state, -3, name);
        }
        lua_pop(state, 1);
    }
    lua_setglobal(state, library);
}

// Stores the value on top of the stack as library.name, or as the global
// name when library is null, and pops it.
void SetFunction(lua_State* state, const char* library, const char* name)
{
    if (!library) {
        lua_setglobal(state, name);
        return;
    }
    lua_getglobal(state, library);
    lua_insert(state, -2);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

struct StandIn {
    const char* library;  // null: a global function
    const char* name;
    lua_CFunction function;
};

constexpr StandIn kStandIns[] = {
    {nullptr, "print", Print},
    {LUA_IOLIBNAME, "write", Write},
    {LUA_IOLIBNAME, "flush", Nothing},
    {LUA_OSLIBNAME, "getenv", Nothing},
};

constexpr const char* kFiles = "may not read or write files";
constexpr const char* kCode = "may not load code from files or modules";
constexpr const char* kProcesses = "may not run or end processes";
constexpr const char* kInside = "may not reach inside the script host";

struct Refusal {
    const char* library;  // null: a global function
    const char* name;
    const char* reason;
};

constexpr Refusal kRefusals[] = {
    {nullptr, "dofile", kCode},
    {nullptr, "loadfile", kCode},
    {nullptr, "require", kCode},
    {LUA_IOLIBNAME, "close", kFiles},
    {LUA_IOLIBNAME, "input", kFiles},
    {LUA_IOLIBNAME, "lines", kFiles},
    {LUA_IOLIBNAME, "open", kFiles},
    {LUA_IOLIBNAME, "output", kFiles},
    {LUA_IOLIBNAME, "read", kFiles},
    {LUA_IOLIBNAME, "tmpfile", kFiles},
    {LUA_IOLIBNAME, "popen", kProcesses},
    {LUA_OSLIBNAME, "remove", kFiles},
    {LUA_OSLIBNAME, "rename", kFiles},
    {LUA_OSLIBNAME, "tmpname", kFiles},
    {LUA_OSLIBNAME, "execute", kProcesses},
    {LUA_OSLIBNAME, "exit", kProcesses},
    // The locale is the whole program's: it changes how numbers are read.
    {LUA_OSLIBNAME, "setlocale", kInside},
    {LUA_DBLIBNAME, "debug", kInside},
    {LUA_DBLIBNAME, "gethook", kInside},
    {LUA_DBLIBNAME, "getinfo", kInside},
    {LUA_DBLIBNAME, "getlocal", kInside},
    {LUA_DBLIBNAME, "getmetatable", kInside},
    {LUA_DBLIBNAME, "getregistry", kInside},
    {LUA_DBLIBNAME, "getupvalue", kInside},
    {LUA_DBLIBNAME, "getuservalue", kInside},
    {LUA_DBLIBNAME, "sethook", kInside},
    {LUA_DBLIBNAME, "setlocal", kInside},
    {LUA_DBLIBNAME, "setmetatable", kInside},
    {LUA_DBLIBNAME, "setupvalue", kInside},
    {LUA_DBLIBNAME, "setuservalue", kInside},
    {LUA_DBLIBNAME, "upvalueid", kInside},
    {LUA_DBLIBNAME, "upvaluejoin", kInside},
};

void AddRefusals(lua_State* state)
{
    for (const Refusal& refusal : kRefusals) {
        if (refusal.library)
            lua_pushfstring(state, "%s.%s: demo scripts %s", refusal.library, refusal.name, refusal.reason);
        else
            lua_pushfstring(state, "%s: demo scripts %s", refusal.name, refusal.reason);
        lua_pushcclosure(state, Refuse, 1);
        SetFunction(state, refusal.library, refusal.name);
    }
}

}  // namespace

int OpenSandbox(lua_State* state)
{
    auto* allowance = static_cast<ScriptAllowance*>(lua_touserdata(state, 1));
    static const luaL_Reg libraries[] = {
        {"_G", luaopen_base},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_BITLIBNAME, luaopen_bit32},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    OpenPart(state, LUA_OSLIBNAME, luaopen_os, {"clock", "date", "difftime", "time"});
    OpenPart(state, LUA_IOLIBNAME, nullptr, {});
    OpenPart(state, LUA_DBLIBNAME, luaopen_debug, {"traceback"});
    for (const StandIn& standIn : kStandIns) {
        lua_pushlightuserdata(state, &allowance->output);
        lua_pushcclosure(state, standIn.function, 1);
        SetFunction(state, standIn.library, standIn.name);
    }
    AddRefusals(state);
    GuardSetMetatable(state);
    WrapLoader(state, "load");
    WrapLoader(state, "loadstring");  // present when Lua keeps 5.1 compatibility
    OpenCrtRandom(state, allowance->random);
    return 0;
}
