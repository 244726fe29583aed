// ScriptHost: a short-lived Lua 5.2 state that runs one declaration script
// (demo.lua, an effect file) and answers questions about the globals it left.
// Scripts arrive inside demo archives from anyone, and they only declare
// data, so the state is a sandbox (ScriptSandbox.h: no files, processes,
// outside code or debug access) with bounded instructions, bytes and
// processor time. Nothing calls back from Lua into the program.
#pragma once

#include "Platform/Log.h"
#include "Resource/ScriptAllowance.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct lua_State;
struct lua_Debug;

// What one host may spend. Running past any limit fails the running chunk
// like any script error. The instruction and memory limits are the ones
// that decide, the same way on every machine: the instruction budget, a few
// tenths of a second, is far beyond what declaring data takes. Library calls
// that work long inside C are charged their worst-case steps against it up
// front: pattern matching (PatternCost.h), string.rep and table.sort. Other
// work inside one call (unpacking, converting or joining a huge value) runs
// no instructions, so the processor time is limited too, but only as a
// backstop: over ten times what the instruction budget or a memory bomb
// takes on a slow machine, so it never decides for a script the other
// limits would let through or stop first.
struct ScriptLimits {
    uint64_t instructions = 50'000'000;  // VM instructions over the host's life
    size_t memoryBytes = size_t(256) << 20;
    double seconds = 5.0;  // this thread's processor time inside the host's calls
};

// One value copied out of the state, so nothing refers into it afterwards.
struct ScriptValue {
    enum class Kind { Nil, Boolean, Number, String, Other };

    Kind kind = Kind::Nil;
    bool failed = false;   // the evaluation failed: text holds its error message
    bool boolean = false;  // valid for Boolean
    bool numeric = false;  // a number, or a string Lua reads as a number
    double number = 0;     // valid when numeric
    std::string text;      // valid for String

    // A string unchanged, a number in Lua's number-to-text form, else empty.
    std::string AsText() const;
    // The number when numeric, else 0.
    double AsNumber() const;
    // AsNumber truncated toward zero, saturated to the int range (NaN gives 0).
    int AsInt() const;
};

// Values copied out of a state live on in the player, where a script could
// multiply them for free: one 16 MiB string named by a thousand entries is
// 16 GiB of copies. So every copy is charged its text's bytes plus
// kCopyOverhead to the host's memory limit and to the demo's shared
// copiedBytes, and a table hands out at most kMaxTableEntries pairs. Past
// either the limit trips like any other (LimitTripped).
class ScriptHost {
public:
    // Far above real demos' tables (the sample demo's hold well under a
    // hundred entries), low enough that reading them cannot stall a start.
    static constexpr int kMaxTableEntries = 4096;
    // What the player spends holding one copied value besides its text: a
    // string object and its share of the record or map node around it.
    static constexpr size_t kCopyOverhead = 64;

    // Null, with one log line, when the state cannot be created. The host
    // draws on the demo's shared allowance, which must outlive it; without
    // one, on a fresh allowance of its own.
    static std::unique_ptr<ScriptHost> Create(ScriptAllowance& shared, const ScriptLimits& limits = {});
    static std::unique_ptr<ScriptHost> Create(const ScriptLimits& limits = {});
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Sets the globals screen_width and screen_height.
    void SetScreenSize(int width, int height);

    // Runs a NUL-terminated text chunk. On an error prints "ERROR: <message>"
    // (an error as the log's error hook sees it, so --strict stops there)
    // and returns false. Messages name the chunk by fileName ("demo.lua:8:
    // '}' expected"); without one, by its first line.
    bool RunChunk(const char* text, const std::string& fileName = {});
    // The message of the last RunChunk that failed; empty before one.
    const std::string& LastChunkError() const { return lastChunkError; }

    // True once a limit has run out (instructions, time, memory, or the
    // process was interrupted): from then on evaluations give the limit's
    // message, not the script's values, so readers stop.
    bool LimitTripped() const;
    // The message of the limit that ran out; empty while none has.
    std::string LimitMessage() const;

    // The evaluation family: the formatted expression (shorter than 128
    // bytes) runs as a chunk, and its last result is converted. A failed
    // evaluation converts its error message instead, so EvalString then
    // returns that message. Nothing is printed.
    std::string EvalString(const char* format, ...) ASTER_PRINTF(2, 3);
    double EvalNumber(const char* format, ...) ASTER_PRINTF(2, 3);
    int EvalInt(const char* format, ...) ASTER_PRINTF(2, 3);

    // The number of key/value pairs of the table the expression names;
    // 0 when it names no table.
    int CountEntries(const std::string& name);

    // Copies the string and number pairs of the table "return <expression>"
    // gives into map (as text; later keys replace earlier ones) and returns
    // the map's size. Returns 0 and leaves map alone when there is no table.
    // A table of more than kMaxTableEntries pairs trips a limit, and so does
    // a copy past the memory limits; map then holds the pairs copied before.
    int EvalTable(const std::string& expression, std::map<std::string, std::string>& map);

    // The family's shared steps, for readers with conversion rules of their
    // own: the value the expression gives, or its error message.
    ScriptValue Evaluate(const char* format, ...) ASTER_PRINTF(2, 3);
    ScriptValue EvaluateV(const char* format, va_list args);

    // The global's value; nil when it is unset or reading it fails.
    ScriptValue GetGlobal(const char* name);

private:
    // What the host's scripts have spent; the allocator's user data. A host
    // charges the bytes of its copies to memoryUsed, not to spent.copied.
    struct Usage {
        ScriptLimits limits;
        ScriptAllowance* shared = nullptr;
        size_t memoryUsed = 0;
        bool memoryRefused = false;
        ScriptSpent spent;
        double wallStart = 0;  // the clocks when the running call began
        double processorStart = 0;
        bool running = false;
        std::string exceeded;  // the message of the limit that ran out; once set, stays set

        void Charge(uint64_t instructions);
        bool ChargeCopy(size_t bytes);
        uint64_t InstructionsLeft() const;
        bool OverLimit();
    };

    ScriptHost(ScriptAllowance& shared, const ScriptLimits& limits);

    static void* Allocate(void* usage, void* block, size_t oldSize, size_t newSize);
    static void CountInstructions(lua_State* state, lua_Debug* debug);
    static int GuardLibraries(lua_State* state);
    static int GuardedCall(lua_State* state);

    int Call(int arguments, int results);
    int CallProtected(int (*function)(lua_State*), void* data, int results);
    int Run(const char* chunk, size_t length, const char* chunkName);
    ScriptValue EvaluateChunk(const std::string& chunk);
    ScriptValue CopyOut(int index);
    void CopyPairs(int table, std::map<std::string, std::string>& map);
    std::string ErrorText(int status) const;

    std::unique_ptr<ScriptAllowance> ownAllowance;  // without the demo's
    Usage usage;
    lua_State* state = nullptr;
    std::string lastChunkError;
};
