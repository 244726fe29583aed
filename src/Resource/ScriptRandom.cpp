#include "Resource/ScriptRandom.h"

#include <lua.hpp>

#include <cmath>

namespace {

CrtRandom& GeneratorOf(lua_State* state)
{
    return *static_cast<CrtRandom*>(lua_touserdata(state, lua_upvalueindex(1)));
}

// Lua 5.2's math.random, word for word, over CrtRandom. The % keeps r below
// 1 where rand() can return RAND_MAX.
int Random(lua_State* state)
{
    const lua_Number r = lua_Number(GeneratorOf(state).Next() % CrtRandom::kMax) / lua_Number(CrtRandom::kMax);
    switch (lua_gettop(state)) {
    case 0:
        lua_pushnumber(state, r);
        break;
    case 1: {
        const lua_Number upper = luaL_checknumber(state, 1);
        luaL_argcheck(state, 1.0 <= upper, 1, "interval is empty");
        lua_pushnumber(state, std::floor(r * upper) + 1.0);
        break;
    }
    case 2: {
        const lua_Number lower = luaL_checknumber(state, 1);
        const lua_Number upper = luaL_checknumber(state, 2);
        luaL_argcheck(state, lower <= upper, 2, "interval is empty");
        lua_pushnumber(state, std::floor(r * (upper - lower + 1)) + lower);
        break;
    }
    default:
        return luaL_error(state, "wrong number of arguments");
    }
    return 1;
}

// The seed as that platform's Lua (32-bit x86) converts it: the FPU rounds
// to the nearest 64-bit integer, of which the low 32 bits are kept; NaN and
// numbers out of that range give 0x8000000000000000, so 0.
uint32_t SeedOf(lua_Number number)
{
    if (!(std::fabs(number) < 9223372036854775808.0))
        return 0;
    return uint32_t(uint64_t(std::llrint(number)));  // llrint: the current mode, to nearest
}

// srand(seed), then one value discarded, as Lua 5.2 does.
int RandomSeed(lua_State* state)
{
    CrtRandom& generator = GeneratorOf(state);
    generator.state = SeedOf(luaL_checknumber(state, 1));
    generator.Next();
    return 0;
}

}  // namespace

void OpenCrtRandom(lua_State* state, CrtRandom& generator)
{
    lua_getglobal(state, LUA_MATHLIBNAME);
    lua_pushlightuserdata(state, &generator);
    lua_pushcclosure(state, Random, 1);
    lua_setfield(state, -2, "random");
    lua_pushlightuserdata(state, &generator);
    lua_pushcclosure(state, RandomSeed, 1);
    lua_setfield(state, -2, "randomseed");
    lua_pop(state, 1);
}
