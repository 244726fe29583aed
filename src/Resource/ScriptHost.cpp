/*
 * Runs Lua chunks in a sandboxed state while metering everything they spend. An allocator counts
 * bytes against the memory limit, a count-and-call hook charges instructions and checks time, and
 * wrappers over string.find, match, gmatch, gsub, rep and table.sort charge their worst case
 * before running. One Usage record holds the host's spending; it is the allocator's user data, so
 * the hook and the wrappers reach it through lua_getallocf, and every charge also goes to the
 * shared allowance. Each entry into Lua passes through Call, which adds its wall and processor
 * time, and values leave only through CopyOut, which charges their size first.
 */
#include "Resource/ScriptHost.h"

#include "Core/PrintableText.h"
#include "Platform/Interrupt.h"
#include "Resource/PatternCost.h"
#include "Resource/ScriptSandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Every call into Lua that can raise an error (a metamethod, a full
// allocator) runs protected: an unprotected error would abort the program.

namespace {

// Each count event charges this many instructions at once, so a limit is noticed at most this many
// instructions late.
constexpr int kHookInterval = 1000;      // instructions between budget checks
// The time limit is checked on every call as well: a library function can
// work for seconds between two instructions.
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;
// Holds 127 characters plus the terminating NUL; EvaluateV refuses anything longer rather than run
// it cut.
constexpr size_t kExpressionSize = 128;  // the evaluation family's buffer

// Copies the slot into an owning ScriptValue. A string keeps every byte, embedded NULs included,
// and is also marked numeric when Lua would convert it, so "12" gives String with number 12.
// Tables, functions and userdata become Other with no content.
ScriptValue ReadValue(lua_State* state, int index)
{
    ScriptValue value;
    switch (lua_type(state, index)) {
    case LUA_TNIL:
    // An index past the stack top reads as nil.
    case LUA_TNONE:
        break;
    case LUA_TBOOLEAN:
        value.kind = ScriptValue::Kind::Boolean;
        value.boolean = lua_toboolean(state, index) != 0;
        break;
    case LUA_TNUMBER:
        value.kind = ScriptValue::Kind::Number;
        value.numeric = true;
        value.number = lua_tonumber(state, index);
        break;
    case LUA_TSTRING: {
        value.kind = ScriptValue::Kind::String;
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        value.text.assign(text, length);
        int isNumber = 0;
        value.number = lua_tonumberx(state, index, &isNumber);
        value.numeric = isNumber != 0;
        break;
    }
    default:
        value.kind = ScriptValue::Kind::Other;
        break;
    }
    return value;
}

bool IsTextOrNumber(lua_State* state, int index)
{
    int type = lua_type(state, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

// The given clock in seconds: CLOCK_MONOTONIC measures wall time, CLOCK_THREAD_CPUTIME_ID this
// thread's processor time.
double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Reached only for an error raised outside lua_pcall; an error object that is neither string nor
// number logs as "(no message)".
int Panic(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    LogError("Unprotected script error: %s", message ? message : "(no message)");
    return 0;  // Lua aborts
}

// Passed as light userdata so SetScreenGlobals can run inside CallProtected.
struct ScreenSize {
    int width;
    int height;
};

// Setting a global can run a metamethod of the globals table, which may raise, so this runs
// protected, with the ScreenSize as argument 1.
int SetScreenGlobals(lua_State* state)
{
    const auto* size = static_cast<const ScreenSize*>(lua_touserdata(state, 1));
    lua_pushnumber(state, size->width);
    lua_setglobal(state, "screen_width");
    lua_pushnumber(state, size->height);
    lua_setglobal(state, "screen_height");
    return 0;
}

// The name arrives as light userdata; the one result stays on the stack because GetGlobal asks
// CallProtected for one result.
int PushGlobal(lua_State* state)
{
    lua_getglobal(state, static_cast<const char*>(lua_touserdata(state, 1)));
    return 1;
}

}  // namespace

// Numbers use Lua's own number format (%.14g in standard Lua 5.2), so 3 gives "3", not "3.000000".
std::string ScriptValue::AsText() const
{
    if (kind == Kind::String)
        return text;
    if (kind != Kind::Number)
        return {};
    char buffer[64];
    snprintf(buffer, sizeof buffer, LUA_NUMBER_FMT, number);
    return buffer;
}

double ScriptValue::AsNumber() const
{
    return numeric ? number : 0.0;
}

// The range checks come before the cast because converting an out-of-range double to int is
// undefined: 2.9 gives 2, -2.9 gives -2, 1e10 gives INT_MAX.
int ScriptValue::AsInt() const
{
    double value = std::trunc(AsNumber());
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// Only records the limits and the allowance; the state is made in Create so that a failure can
// return null.
ScriptHost::ScriptHost(ScriptAllowance& shared, const ScriptLimits& limits)
{
    usage.limits = limits;
    usage.shared = &shared;
}

// The allowance is made first because the host records its address; moving the unique_ptr into the
// host keeps that address, and on failure it is freed with the host.
std::unique_ptr<ScriptHost> ScriptHost::Create(const ScriptLimits& limits)
{
    auto own = std::make_unique<ScriptAllowance>();
    std::unique_ptr<ScriptHost> host = Create(*own, limits);
    if (host)
        host->ownAllowance = std::move(own);
    return host;
}

// The allocator gets &usage as user data, so Usage must never move: the host lives on the heap and
// cannot be copied. The hook is installed only after setup, so opening the libraries charges no
// instructions, though Call still charges their time. On each failure the returned null destroys
// the host, whose destructor closes the state.
std::unique_ptr<ScriptHost> ScriptHost::Create(ScriptAllowance& shared, const ScriptLimits& limits)
{
    std::unique_ptr<ScriptHost> host(new ScriptHost(shared, limits));
    host->state = lua_newstate(Allocate, &host->usage);
    if (!host->state) {
        LogError("Cannot create a script state: out of memory");
        return nullptr;
    }
    lua_atpanic(host->state, Panic);
    // The sandbox opener gets the shared allowance as its light-userdata argument.
    if (host->CallProtected(OpenSandbox, &shared, 0) != LUA_OK) {
        LogError("Cannot open the script libraries: %s", lua_tostring(host->state, -1));
        return nullptr;
    }
    // Must follow the sandbox: it reads the string and table library tables from the globals.
    if (host->CallProtected(GuardLibraries, nullptr, 0) != LUA_OK) {
        LogError("Cannot open the script libraries: %s", lua_tostring(host->state, -1));
        return nullptr;
    }
    // Count events every kHookInterval instructions, call events on every function call.
    lua_sethook(host->state, CountInstructions, kHookMask, kHookInterval);
    return host;
}

// Library functions whose work runs inside C, out of the instruction count's
// reach. Each call is charged its worst case before it runs.
enum class Guard { Match, Find, Repeat, Sort };

struct GuardedFunction {
    const char* library;
    const char* name;
    Guard guard;
};

// find has its own Guard because only find takes a plain flag, its argument 4.
constexpr GuardedFunction kGuardedFunctions[] = {
    {LUA_STRLIBNAME, "find", Guard::Find},     {LUA_STRLIBNAME, "match", Guard::Match},
    {LUA_STRLIBNAME, "gmatch", Guard::Match},  {LUA_STRLIBNAME, "gsub", Guard::Match},
    {LUA_STRLIBNAME, "rep", Guard::Repeat},    {LUA_TABLIBNAME, "sort", Guard::Sort},
};

// Instructions a comparison step of table.sort is worth; Lua 5.2's quicksort
// takes its pivot from fixed places, so a crafted table sorts in n^2 / 2 steps.
constexpr double kSortStepCost = 6.0;

// Replaces each listed function in its library table with a C closure whose upvalues are the
// original function and the Guard's number. A missing library table makes lua_getfield raise, and
// that fails Create.
int ScriptHost::GuardLibraries(lua_State* state)
{
    for (const GuardedFunction& function : kGuardedFunctions) {
        lua_getglobal(state, function.library);
        lua_getfield(state, -1, function.name);
        lua_pushinteger(state, lua_Integer(function.guard));
        lua_pushcclosure(state, GuardedCall, 2);
        lua_setfield(state, -2, function.name);
        lua_pop(state, 1);
    }
    return 0;
}

// Upvalues: the library's function and its Guard. Arguments the function
// would refuse are left for it to refuse.
int ScriptHost::GuardedCall(lua_State* state)
{
    // The Guard travels as an integer upvalue.
    const auto guard = Guard(lua_tointeger(state, lua_upvalueindex(2)));
    double cost = 0;
    lua_Number amount = 0;      // for the error message
    const char* refusal = "";   // its format, with amount as %f
    switch (guard) {
    case Guard::Match:
    case Guard::Find: {
        size_t subjectLength = 0;
        size_t patternLength = 0;
        // Numbers pass here too, as find and match accept them.
        luaL_checklstring(state, 1, &subjectLength);
        const char* pattern = luaL_checklstring(state, 2, &patternLength);
        // Only find with a truthy fourth argument matches plainly; gsub and match always read a
        // pattern.
        const bool plain = guard == Guard::Find && lua_toboolean(state, 4);
        // A 1000-byte subject with "a*b": n is 1001, a* has b after it, so one repetition; cost is
        // 1001 * 1001 + 1001 = 1002002 steps.
        cost = PatternCost(subjectLength, std::string_view(pattern, patternLength), plain);
        amount = lua_Number(subjectLength);
        refusal = "pattern matching over %f bytes could run longer than the script's limit";
        break;
    }
    case Guard::Repeat: {
        // lua_tonumber gives 0 for a non-number, so such a call costs nothing and string.rep
        // raises its own error. rep("x", 1e8) costs 1e8, past the default 5e7 instructions.
        const double copies = lua_tonumber(state, 2);
        cost = copies > 0 ? copies : 0;  // one step per copy, even of an empty string
        amount = cost;
        refusal = "string.rep of %f copies could run longer than the script's limit";
        break;
    }
    case Guard::Sort: {
        // The raw length ignores __len; a non-table costs nothing and sort raises. For 10000
        // entries the cost is 6 * 1e8 / 2 = 3e8, refused under the default limit.
        const double entries = lua_istable(state, 1) ? double(lua_rawlen(state, 1)) : 0;
        cost = kSortStepCost * entries * entries / 2;
        amount = entries;
        refusal = "table.sort of %f entries could run longer than the script's limit";
        break;
    }
    }
    // The same pointer Create gave lua_newstate.
    void* usageData = nullptr;
    lua_getallocf(state, &usageData);
    auto* usage = static_cast<Usage*>(usageData);
    // Compared as doubles, so a huge estimate like 1e30 is refused before any uint64_t cast; a
    // refused call charges nothing.
    if (cost > double(usage->InstructionsLeft()))
        return luaL_error(state, refusal, amount);
    usage->Charge(uint64_t(cost));
    // The original function goes under the arguments and is called unprotected: its errors pass
    // through to the caller's pcall. Afterwards the stack holds only its results, so the top is
    // their count.
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

ScriptHost::~ScriptHost()
{
    if (state)
        lua_close(state);
}

// Lua's allocator contract: newSize 0 frees, anything else reallocates. Only growth is tested, so
// shrinking always succeeds. With 256 MiB allowed and 255 MiB used, growing a 1 MiB block to 3 MiB
// needs 2 MiB and is refused. memoryRefused lets ErrorText name the limit.
void* ScriptHost::Allocate(void* usageData, void* block, size_t oldSize, size_t newSize)
{
    auto* usage = static_cast<Usage*>(usageData);
    size_t old = block ? oldSize : 0;  // without a block, oldSize names a type
    if (newSize == 0) {
        free(block);
        usage->memoryUsed -= old;
        return nullptr;
    }
    if (newSize > old && newSize - old > usage->limits.memoryBytes - usage->memoryUsed) {
        usage->memoryRefused = true;
        return nullptr;  // Lua raises its memory error
    }
    void* resized = realloc(block, newSize);
    // A failed realloc keeps the old block and the count; Lua then raises its memory error without
    // memoryRefused.
    if (resized)
        usage->memoryUsed = usage->memoryUsed - old + newSize;
    return resized;
}

// Count events charge instructions; call events charge nothing but still run the time check.
void ScriptHost::CountInstructions(lua_State* state, lua_Debug* debug)
{
    void* usageData = nullptr;
    lua_getallocf(state, &usageData);
    auto* usage = static_cast<Usage*>(usageData);
    if (debug->event == LUA_HOOKCOUNT)
        usage->Charge(kHookInterval);
    if (!usage->OverLimit())
        return;
    // From now on every instruction fails, so a script cannot catch the
    // error with pcall and go on.
    lua_sethook(state, CountInstructions, kHookMask, 1);
    // "%s" keeps a percent sign in the message from being read as a format.
    luaL_error(state, "%s", usage->exceeded.c_str());
}

// Charges without checking; the hook's OverLimit or a guard's InstructionsLeft notices the
// overrun.
void ScriptHost::Usage::Charge(uint64_t instructions)
{
    spent.instructions += instructions;
    shared->spent.instructions += instructions;
}

// Copies stay in the player after the state is gone, so once charged they
// are never given back.
bool ScriptHost::Usage::ChargeCopy(size_t bytes)
{
    // Once any limit has tripped, every further copy is refused.
    if (!exceeded.empty())
        return false;
    // min keeps the subtraction from wrapping.
    if (bytes > limits.memoryBytes - std::min(memoryUsed, limits.memoryBytes))
        exceeded = "the values read from the script passed its memory limit of " +
                   std::to_string(limits.memoryBytes >> 20) + " MiB";
    else if (bytes > shared->limits.copiedBytes - std::min(shared->spent.copied, shared->limits.copiedBytes))
        exceeded = "the values read from the demo's scripts passed their shared limit of " +
                   std::to_string(shared->limits.copiedBytes >> 20) + " MiB";
    if (!exceeded.empty())
        return false;
    memoryUsed += bytes;
    shared->spent.copied += bytes;
    return true;
}

uint64_t ScriptHost::Usage::InstructionsLeft() const
{
    const uint64_t own = limits.instructions - std::min(spent.instructions, limits.instructions);
    const uint64_t limit = shared->limits.instructions;
    const uint64_t common = limit - std::min(shared->spent.instructions, limit);
    // Own limit 50M with 49M spent leaves 1M; shared 500M with 499.5M spent leaves 0.5M, so 0.5M
    // is returned.
    return std::min(own, common);
}

// Checked on every call, so it must be cheap: the wall clock is read first,
// and the slower processor clock only once the wall time spent is past a
// limit (processor time never runs ahead of it).
bool ScriptHost::Usage::OverLimit()
{
    // The first message found is kept and repeated on every later check.
    if (!exceeded.empty())
        return true;
    const SharedScriptLimits& sharedLimits = shared->limits;
    const ScriptSpent& common = shared->spent;
    double processor = 0;
    // Only inside a Call; time of finished calls is already in spent.
    if (running) {
        const double wall = Seconds(CLOCK_MONOTONIC) - wallStart;
        // Until wall time passes a limit, processor stays 0, which cannot trip the processor
        // checks below, since processor time never exceeds wall time.
        if (spent.wall + wall > limits.seconds || common.wall + wall > sharedLimits.seconds)
            processor = Seconds(CLOCK_THREAD_CPUTIME_ID) - processorStart;
    }
    char text[128];
    text[0] = '\0';
    // Checked in this order, own before shared, instructions before time; the first that runs out
    // names the message.
    if (spent.instructions >= limits.instructions) {
        snprintf(text, sizeof text, "script ran longer than its limit of %llu instructions",
                 static_cast<unsigned long long>(limits.instructions));
    } else if (spent.processor + processor > limits.seconds) {
        snprintf(text, sizeof text, "script ran longer than its limit of %g seconds", limits.seconds);
    } else if (common.instructions >= sharedLimits.instructions) {
        snprintf(text, sizeof text, "the demo's scripts ran longer than their shared limit of %llu instructions",
                 static_cast<unsigned long long>(sharedLimits.instructions));
    } else if (common.processor + processor > sharedLimits.seconds) {
        snprintf(text, sizeof text, "the demo's scripts ran longer than their shared limit of %g seconds",
                 sharedLimits.seconds);
    }
    // An interrupt is reported only when no limit has run out.
    if (text[0] == '\0' && InterruptSignal() != 0)
        snprintf(text, sizeof text, "script interrupted by signal %d", InterruptSignal());
    if (text[0] == '\0')
        return false;
    exceeded = text;
    return true;
}

// Every call into Lua goes through here, so its time is charged.
int ScriptHost::Call(int arguments, int results)
{
    // OverLimit reads these start times while the call runs.
    usage.wallStart = Seconds(CLOCK_MONOTONIC);
    usage.processorStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
    usage.running = true;
    int status = lua_pcall(state, arguments, results, 0);
    usage.running = false;
    const double wall = Seconds(CLOCK_MONOTONIC) - usage.wallStart;
    const double processor = Seconds(CLOCK_THREAD_CPUTIME_ID) - usage.processorStart;
    // Added even when the call failed, so failing chunks pay for their time.
    for (ScriptSpent* spent : {&usage.spent, &usage.shared->spent}) {
        spent->wall += wall;
        spent->processor += processor;
    }
    return status;
}

// The C function sees data as its argument 1.
int ScriptHost::CallProtected(lua_CFunction function, void* data, int results)
{
    lua_pushcfunction(state, function);
    lua_pushlightuserdata(state, data);
    return Call(1, results);
}

// Loads the chunk as text and calls it; leaves all its results, or the error
// object, above the stack top it found.
int ScriptHost::Run(const char* chunk, size_t length, const char* chunkName)
{
    // Mode "t" refuses precompiled bytecode. A load error skips Call and leaves its message on the
    // stack.
    int status = luaL_loadbufferx(state, chunk, length, chunkName, "t");
    if (status == LUA_OK)
        status = Call(0, LUA_MULTRET);
    return status;
}

std::string ScriptHost::ErrorText(int status) const
{
    // Only a refusal by the budget gets this message; a failed realloc falls through to Lua's own.
    if (status == LUA_ERRMEM && usage.memoryRefused) {
        return "not enough memory: a script may use at most "
            + std::to_string(usage.limits.memoryBytes >> 20) + " MiB";
    }
    // Only strings and numbers are read; any other error object is described by its type name
    // alone.
    if (IsTextOrNumber(state, -1))
        return ReadValue(state, -1).AsText();
    return std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
}

void ScriptHost::SetScreenSize(int width, int height)
{
    // CallProtected leaves an error object on failure; the top is restored and the failure
    // ignored.
    int base = lua_gettop(state);
    ScreenSize size{width, height};
    CallProtected(SetScreenGlobals, &size, 0);
    lua_settop(state, base);
}

bool ScriptHost::RunChunk(const char* text, const std::string& fileName)
{
    int base = lua_gettop(state);
    // '=': Lua shows the name as it is, so its control characters are escaped.
    const std::string chunkName = "=" + Aster::Printable(fileName);
    int status = Run(text, strlen(text), fileName.empty() ? text : chunkName.c_str());
    if (status != LUA_OK) {
        // ErrorText reads the error object at the top, so it runs before the stack is reset.
        lastChunkError = ErrorText(status);
        PrintOutError("ERROR: %s\n", lastChunkError.c_str());
    }
    lua_settop(state, base);  // the chunk's results are not used
    return status == LUA_OK;
}

bool ScriptHost::LimitTripped() const
{
    // A refused allocation sets memoryRefused, not exceeded, so both are checked.
    return !usage.exceeded.empty() || usage.memoryRefused;
}

std::string ScriptHost::LimitMessage() const
{
    if (!usage.exceeded.empty())
        return usage.exceeded;
    return usage.memoryRefused ? ErrorText(LUA_ERRMEM) : std::string();
}

// Past a limit the copy is the limit's message, as a failed evaluation's
// would be.
ScriptValue ScriptHost::CopyOut(int index)
{
    // lua_tolstring runs only on real strings: on a number it would convert the slot in place,
    // which breaks lua_next when the slot is a key. A 1000-byte string is charged 1064 bytes;
    // other values pay only the overhead.
    size_t length = 0;
    if (lua_type(state, index) == LUA_TSTRING)
        lua_tolstring(state, index, &length);
    if (usage.ChargeCopy(length + kCopyOverhead))
        return ReadValue(state, index);
    ScriptValue refused;
    refused.kind = ScriptValue::Kind::String;
    refused.text = usage.exceeded;
    return refused;
}

// table must be an absolute index, since the pushes shift relative ones. lua_next takes the
// previous key at -1 and leaves the next key at -2, its value at -1; the early return pops both.
void ScriptHost::CopyPairs(int table, std::map<std::string, std::string>& map)
{
    int pairs = 0;
    lua_pushnil(state);
    while (lua_next(state, table)) {
        if (++pairs > kMaxTableEntries && usage.exceeded.empty())
            usage.exceeded = "a table of the script holds more than " + std::to_string(kMaxTableEntries) + " entries";
        if (LimitTripped()) {
            lua_pop(state, 2);
            return;
        }
        // Pairs with any other key or value type are skipped uncharged.
        if (IsTextOrNumber(state, -1) && IsTextOrNumber(state, -2)) {
            ScriptValue key = CopyOut(-2);
            ScriptValue value = CopyOut(-1);
            if (!LimitTripped())
                map[key.AsText()] = value.AsText();
        }
        lua_pop(state, 1);  // keep the key for the next step
    }
}

// The last result, or the error object; a chunk that returns nothing gives nil.
ScriptValue ScriptHost::EvaluateChunk(const std::string& chunk)
{
    // On failure the top is the error object, so its message lands in text.
    int base = lua_gettop(state);
    const int status = Run(chunk.c_str(), chunk.size(), chunk.c_str());
    ScriptValue value;
    if (lua_gettop(state) > base)
        value = CopyOut(-1);
    value.failed = status != LUA_OK;
    lua_settop(state, base);
    return value;
}

ScriptValue ScriptHost::EvaluateV(const char* format, va_list args)
{
    char expression[kExpressionSize] = {};
    // vsnprintf returns the length it would have written, so 128 or more means the text was cut.
    int length = vsnprintf(expression, sizeof expression, format, args);
    if (length < 0 || size_t(length) >= sizeof expression) {
        ScriptValue failure;  // a cut expression must not run
        failure.kind = ScriptValue::Kind::String;
        failure.failed = true;
        failure.text = "expression longer than 127 bytes";
        return failure;
    }
    return EvaluateChunk(expression);
}

ScriptValue ScriptHost::Evaluate(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Each variadic entry builds its own va_list and hands it to EvaluateV; "..." cannot be
    // forwarded.
    ScriptValue value = EvaluateV(format, args);
    va_end(args);
    return value;
}

std::string ScriptHost::EvalString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptValue value = EvaluateV(format, args);
    va_end(args);
    return value.AsText();
}

double ScriptHost::EvalNumber(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptValue value = EvaluateV(format, args);
    va_end(args);
    return value.AsNumber();
}

int ScriptHost::EvalInt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptValue value = EvaluateV(format, args);
    va_end(args);
    return value.AsInt();
}

int ScriptHost::CountEntries(const std::string& name)
{
    // The name is pasted into the chunk, so the loop runs counted. When pairs raises, the result
    // is the error message, which is not numeric, so AsInt gives 0.
    return EvaluateChunk("local n = 0; for i,v in pairs(" + name + ") do n=n+1 end return n;").AsInt();
}

int ScriptHost::EvalTable(const std::string& expression, std::map<std::string, std::string>& map)
{
    int base = lua_gettop(state);
    std::string chunk = "return " + expression;
    // Only the first result is looked at.
    bool isTable = Run(chunk.c_str(), chunk.size(), chunk.c_str()) == LUA_OK && lua_gettop(state) > base
        && lua_istable(state, base + 1);
    if (isTable)
        CopyPairs(base + 1, map);
    lua_settop(state, base);
    // The size includes any entries map held before the call.
    return isTable ? int(map.size()) : 0;
}

ScriptValue ScriptHost::GetGlobal(const char* name)
{
    int base = lua_gettop(state);
    ScriptValue value;
    // const_cast only lets the name travel as void*; PushGlobal only reads it. A raising __index
    // leaves value nil.
    if (CallProtected(PushGlobal, const_cast<char*>(name), 1) == LUA_OK)
        value = CopyOut(-1);
    lua_settop(state, base);
    return value;
}
