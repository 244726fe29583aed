/*
 * Exercises ScriptHost, which runs Lua chunks in a sandboxed state and reads values back out.
 * RunChunk executes declaration scripts and prints any error with an "ERROR: " prefix, while
 * Evaluate, the EvalString/EvalNumber/EvalInt family, EvalTable, CountEntries and GetGlobal
 * convert results without printing. ScriptLimits caps a single host's instructions, seconds and
 * memory. A ScriptAllowance started with SharedScriptLimits is spent by every host created from it
 * until Start is called again. Once a limit runs out it stays out: LimitTripped is set and later
 * evaluations return LimitMessage instead of a value. Values copied out of the state are charged
 * against the memory limits too.
 */
#include "Resource/ScriptHost.h"

#include "CaptureStdout.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

namespace {

// On the demo's allowance given, or on one of its own.
std::unique_ptr<ScriptHost> HostWith(const char* script, ScriptAllowance* demo = nullptr)
{
    // The allowance overload is used only when one is given. If Create fails, the chunk is not run
    // and the null host is returned.
    std::unique_ptr<ScriptHost> host = demo ? ScriptHost::Create(*demo) : ScriptHost::Create();
    EXPECT_NE(host, nullptr);
    if (host) {
        // The script is attached to the failure message so the failing chunk is named.
        EXPECT_TRUE(host->RunChunk(script)) << script;
    }
    return host;
}

}  // namespace

TEST(ScriptHost, EvalStringConvertsTheLastResult)
{
    // The global set here is read back by the "return greeting" case below.
    auto host = HostWith("greeting = 'hi'");
    struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"return 2", "2"},
        {"return 0.5", "0.5"},
        {"return -1e20", "-1e+20"},
        {"return greeting", "hi"},
        {"return nil", ""},
        {"return true", ""},
        {"return {}", ""},
        {"return print", ""},
        {"return 1, 'last'", "last"},
        {"local x = 1", ""},
    };
    // Passing the expression through "%s" keeps any % inside it from being read as a format
    // directive.
    for (const auto& c : cases)
        EXPECT_EQ(host->EvalString("%s", c.expression), c.text) << c.expression;
    // The embedded NUL survives, so the result is three bytes long rather than cut at the zero.
    EXPECT_EQ(host->EvalString("return 'a\\0b'"), std::string("a\0b", 3));
}

TEST(ScriptHost, FailedEvaluationYieldsTheErrorMessage)
{
    auto host = HostWith("Render = { { src = 'a' } }");
    // Render[1].target is nil, so indexing it raises an error whose message becomes the returned
    // text.
    std::string message = host->EvalString("return Render[%d].target[1]", 1);
    EXPECT_NE(message.find("attempt to index"), std::string::npos) << message;
    EXPECT_NE(host->EvalString("return Undefined.width").find("Undefined"), std::string::npos);
    // An unfinished expression gives the parser's message, which contains "expected".
    EXPECT_NE(host->EvalString("return (").find("expected"), std::string::npos);
    EXPECT_EQ(host->EvalNumber("return Undefined.width"), 0.0);
    // Level 0 adds no position to the message, so the error text is exactly "7" and EvalInt
    // converts it to 7.
    EXPECT_EQ(host->EvalInt("error('7', 0)"), 7) << "the error message is what gets converted";
}

TEST(ScriptHost, EvalNumberAndEvalIntConvertNumbersAndNumericStrings)
{
    auto host = HostWith("");
    struct {
        const char* expression;
        double number;
        int integer;
    } cases[] = {
        {"return '12.9'", 12.9, 12},
        {"return -3.7", -3.7, -3},
        {"return ' 0x10 '", 16, 16},
        {"return '1e2'", 100, 100},
        {"return 'twelve'", 0, 0},
        {"return true", 0, 0},
        {"return nil", 0, 0},
        {"return 1e12", 1e12, INT_MAX},
        {"return -1e12", -1e12, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(host->EvalNumber("%s", c.expression), c.number) << c.expression;
        EXPECT_EQ(host->EvalInt("%s", c.expression), c.integer) << c.expression;
    }
    // 0/0 is NaN, which converts to 0 rather than to an arbitrary integer.
    EXPECT_EQ(host->EvalInt("return 0/0"), 0);
}

TEST(ScriptHost, SetScreenSizeSetsTwoNumberGlobals)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    // No chunk is needed: the globals exist as numbers right after the call.
    host->SetScreenSize(1920, 1080);
    EXPECT_EQ(host->EvalString("return type(screen_width)"), "number");
    EXPECT_EQ(host->EvalInt("return screen_width"), 1920);
    EXPECT_EQ(host->EvalInt("return screen_height"), 1080);
}

TEST(ScriptHost, CountEntriesCountsEveryPair)
{
    auto host = HostWith("Scene = { 'a', 'b', 'c', name = 'x' }  Empty = {}  Number = 3");
    // Three array entries plus one named field make 4. A missing table and a non-table both give
    // 0.
    EXPECT_EQ(host->CountEntries("Scene"), 4);
    EXPECT_EQ(host->CountEntries("Empty"), 0);
    EXPECT_EQ(host->CountEntries("Undefined"), 0);
    EXPECT_EQ(host->CountEntries("Number"), 0);
}

TEST(ScriptHost, EvalTableCopiesStringAndNumberValues)
{
    auto host = HostWith("Render = { { vec4 = { s = 'a', n = 1.5, b = true, t = {}, [2] = 'two',"
                         " [true] = 'boolean key' } } }");
    std::map<std::string, std::string> map = {{"s", "old"}};
    // Only string and number values are copied, and the numeric key [2] becomes "2". The boolean
    // and table values are skipped, and so is the entry with a boolean key. The return value
    // counts the 3 copies, and the existing "s" is overwritten.
    EXPECT_EQ(host->EvalTable("Render[1].vec4", map), 3);
    std::map<std::string, std::string> expected = {{"s", "a"}, {"n", "1.5"}, {"2", "two"}};
    EXPECT_EQ(map, expected);
}

TEST(ScriptHost, EvalTableWithoutATableLeavesTheMapAlone)
{
    auto host = HostWith("Render = { { vec4 = 'text' } }");
    std::map<std::string, std::string> map = {{"kept", "1"}};
    // A string value, a nil index, an undefined global and a syntax error all return 0 without
    // touching the map.
    for (const char* expression : {"Render[1].vec4", "Render[2].vec4", "Undefined.vec4", "("}) {
        EXPECT_EQ(host->EvalTable(expression, map), 0) << expression;
        EXPECT_EQ(map.size(), 1u) << expression;
    }
}

TEST(ScriptHost, RunChunkReportsErrorsAndKeepsEarlierGlobals)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    CaptureStdout out;
    // Globals assigned before the error stay set; those after it are never assigned.
    EXPECT_FALSE(host->RunChunk("before = 1\nerror('broken here')\nafter = 2"));
    EXPECT_FALSE(host->RunChunk("x = = 1"));
    EXPECT_FALSE(host->RunChunk("error({})"));
    std::string text = out.Finish();
    EXPECT_EQ(text.rfind("ERROR: [string \"before = 1...\"]:2: broken here\n", 0), 0u) << text;
    EXPECT_NE(text.find("ERROR: [string \"x = = 1\"]:1: unexpected symbol"), std::string::npos) << text;
    // An error object that is not a string is printed as Lua's standard description of its type.
    EXPECT_NE(text.find("ERROR: (error object is a table value)\n"), std::string::npos) << text;
    EXPECT_EQ(host->EvalInt("return before"), 1);
    EXPECT_EQ(host->EvalString("return after"), "");
}

TEST(ScriptHost, EvaluationsAreSilent)
{
    auto host = HostWith("");
    CaptureStdout out;
    host->EvalString("return Undefined.x");
    // Failures in evaluation, counting and table reads print nothing; only RunChunk reports
    // errors.
    host->CountEntries("Undefined");
    std::map<std::string, std::string> map;
    host->EvalTable("(", map);
    EXPECT_EQ(out.Finish(), "");
}

TEST(ScriptHost, OverlongExpressionFailsInsteadOfRunningCut)
{
    auto host = HostWith("");
    std::string longName(200, 'x');
    // The formatted expression is too long for the host's buffer. Instead of running a truncated
    // expression, Evaluate returns a String whose text explains the refusal.
    ScriptValue value = host->Evaluate("return '%s'", longName.c_str());
    EXPECT_EQ(value.kind, ScriptValue::Kind::String);
    EXPECT_NE(value.text.find("longer than"), std::string::npos);
}

TEST(ScriptHost, EvaluateAndGetGlobalKeepTheValueKind)
{
    auto host = HostWith("flag = false  count = 3  name = '4.5'  list = {}");
    EXPECT_EQ(host->Evaluate("return flag").kind, ScriptValue::Kind::Boolean);
    ScriptValue count = host->GetGlobal("count");
    EXPECT_EQ(count.kind, ScriptValue::Kind::Number);
    // A number read back prints as "3", without a fractional part.
    EXPECT_EQ(count.AsText(), "3");
    ScriptValue name = host->GetGlobal("name");
    EXPECT_EQ(name.kind, ScriptValue::Kind::String);
    // A string that converts to a number keeps the String kind and sets the numeric flag.
    EXPECT_TRUE(name.numeric);
    EXPECT_EQ(host->GetGlobal("list").kind, ScriptValue::Kind::Other);
    EXPECT_EQ(host->GetGlobal("missing").kind, ScriptValue::Kind::Nil);
}

TEST(ScriptHost, GetGlobalSurvivesARaisingMetatable)
{
    auto host = HostWith("setmetatable(_G, { __index = function() error('no such global') end })");
    // The raising __index does not make GetGlobal fail; it reports Nil. An ordinary evaluation
    // still raises, and its message comes back as text.
    EXPECT_EQ(host->GetGlobal("missing").kind, ScriptValue::Kind::Nil);
    EXPECT_NE(host->EvalString("return missing").find("no such global"), std::string::npos);
}

TEST(ScriptHost, DeclarationScriptsReadBack)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    host->SetScreenSize(1920, 1080);
    // Uses the parts of the standard libraries the sandbox keeps: string, table, math, part of os,
    // bit32, coroutines, and load for text chunks, including one with its own environment.
    ASSERT_TRUE(host->RunChunk(R"(
        Buffer = { { name = "half", color = "RGBA16F", width = screen_width / 2, height = screen_height / 2 } }
        Render = {}
        for i = 1, 3 do
            table.insert(Render, { src = string.format("scene%d", i), demotime = { i, i + math.floor(0.5) } })
        end
        VertexShader = [[
        void main() { gl_Position = ftransform(); }
        ]]
        BlendSrc = "SRC_ALPHA"
        stamp = os.date("%Y", os.time()) .. tostring(os.clock() >= 0) .. os.difftime(2, 1)
        flags = bit32.band(6, 3)
        co = coroutine.wrap(function() coroutine.yield(5) end)()
        loaded = load("return screen_width")()
        sandboxed = load("return x", "chunk", "t", { x = 9 })()
    )"));
    // 1920 / 2 = 960.
    EXPECT_EQ(host->EvalInt("return Buffer[%d].width", 1), 960);
    EXPECT_EQ(host->EvalString("return Buffer[%d].color", 1), "RGBA16F");
    EXPECT_EQ(host->CountEntries("Render"), 3);
    EXPECT_EQ(host->EvalString("return Render[%d].src", 3), "scene3");
    // For i = 2, demotime[2] is 2 + floor(0.5) = 2.
    EXPECT_DOUBLE_EQ(host->EvalNumber("return Render[%d].demotime[2]", 2), 2.0);
    EXPECT_NE(host->EvalString("return VertexShader").find("ftransform"), std::string::npos);
    EXPECT_EQ(host->GetGlobal("BlendSrc").AsText(), "SRC_ALPHA");
    // substr(4) drops the four-digit year, leaving the clock comparison and the time difference.
    EXPECT_EQ(host->EvalString("return stamp").substr(4), "true1");
    // band(6, 3) = 2, the coroutine yields 5, the loaded chunk sees screen_width 1920, and the
    // sandboxed chunk reads 9 from its own environment.
    EXPECT_EQ(host->EvalInt("return flags + co + loaded + sandboxed"), 2 + 5 + 1920 + 9);
}

TEST(ScriptHostSandbox, HostileChunksFailCleanly)
{
    struct {
        const char* chunk;
        const char* message;
    } cases[] = {
        {"os.execute('touch /tmp/aster-sandbox')", "execute"},
        {"io.open('/etc/passwd')", "io"},
        {"require('io')", "require"},
        {"dofile('/etc/passwd')", "dofile"},
        {"loadfile('/etc/passwd')", "loadfile"},
        {"package.loadlib('libc.so.6', 'system')", "package"},
        {"debug.getregistry()", "debug"},
        {"assert(load(string.dump(function() end)))()", "binary"},
        {"assert(load(string.dump(function() end), 'b', 'b'))()", "binary"},
        {"while true do end", "instructions"},
        {"while true do pcall(function() while true do end end) end", "instructions"},
        {"coroutine.wrap(function() while true do end end)()", "instructions"},
        {"local s = 'x' while true do s = s .. s end", "memory"},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", "memory"},
        // The matcher backtracks in C, where no instruction is counted.
        {"local s = string.rep('a', 3000) x = s:find('.-.-.-b')", "pattern matching"},
        {"x = string.gsub(string.rep('a', 1e5), '(a*)*b', '')", "pattern matching"},
        {"for w in string.gmatch(string.rep('ab', 1e5), 'a.-a.-x') do end", "pattern matching"},
        {"local s = string.rep('a', 100) for i = 1, 1e9 do s:match('a-b') end", "pattern matching"},
        // So do repeating an empty string and sorting a table ordered against the pivot choice.
        {"x = #string.rep('', 2147483647)", "string.rep of 2147483647 copies"},
        {"local t = {} for i = 1, 100000 do t[i] = i end table.sort(t)", "table.sort of 100000 entries"},
    };
    // Each chunk gets a fresh host with default limits. The message checked is the text the
    // printed error must contain.
    for (const auto& c : cases) {
        std::unique_ptr<ScriptHost> host = ScriptHost::Create();
        ASSERT_NE(host, nullptr);
        CaptureStdout out;
        EXPECT_FALSE(host->RunChunk(c.chunk)) << c.chunk;
        std::string text = out.Finish();
        EXPECT_EQ(text.rfind("ERROR: ", 0), 0u) << c.chunk;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.chunk << " printed " << text;
        // The failed host is destroyed before the next one is created, and that next host must
        // still run an ordinary chunk.
        host.reset();

        auto next = HostWith("x = 1");
        EXPECT_EQ(next->EvalInt("return x"), 1) << "after " << c.chunk;
    }
}

TEST(ScriptHostSandbox, EverydayGuardedCallsStillRun)
{
    // Pattern matching, plain find, gmatch and sorting with and without a comparator must all pass
    // the guards on ordinary workloads.
    auto host = HostWith(
        "local text = string.rep('uniform vec4 color;  // tint\\n', 2000)\n"
        "local names = {} for i = 1, 1000 do names[i] = string.format('n%04d', (i * 7) % 1000) end\n"
        "table.sort(names) lowest, highest = names[1], names[1000]\n"
        "table.sort(names, function(a, b) return a > b end) reversed = names[1]\n"
        "squeezed = #text:gsub('%s+', ' ')\n"
        "first = text:match('^(%w+)')\n"
        "at = text:find('tint', 1, true)\n"
        "words = 0 for w in text:gmatch('%a+') do words = words + 1 end\n"
        "name = ('color_tex=glow'):match('^([%w_]+)=([%w_]+)$')\n");
    // Each line is 29 characters. The double space collapses to one and the newline becomes a
    // single space, leaving 28 per line.
    EXPECT_EQ(host->EvalInt("return squeezed"), 2000 * 28);
    EXPECT_EQ(host->EvalString("return first"), "uniform");
    // "uniform vec4 color;  // " is 24 characters, so the plain find of "tint" starts at position
    // 25.
    EXPECT_EQ(host->EvalInt("return at"), 25);
    // %a+ finds four words per line: uniform, vec (the 4 is not a letter), color and tint.
    EXPECT_EQ(host->EvalInt("return words"), 2000 * 4);
    EXPECT_EQ(host->EvalString("return name"), "color_tex");
    // Because 7 and 1000 share no factor, (i * 7) % 1000 for i = 1 to 1000 hits each value from 0
    // to 999 once, so the sorted names run from n0000 to n0999.
    EXPECT_EQ(host->EvalString("return lowest"), "n0000");
    EXPECT_EQ(host->EvalString("return highest"), "n0999");
    EXPECT_EQ(host->EvalString("return reversed"), "n0999");
}

TEST(ScriptHostSandbox, BinaryChunkIsRefusedByRunChunk)
{
    auto host = HostWith("dumped = string.dump(function() return 1 end)");
    std::string binary = host->EvalString("return dumped");
    // RunChunk takes a C string, so the binary is cut at its first NUL, as it would be when read
    // from the archive.
    binary.erase(binary.find('\0'));  // as it arrives NUL-terminated from the archive
    CaptureStdout out;
    EXPECT_FALSE(host->RunChunk(binary.c_str()));
    EXPECT_NE(out.Finish().find("ERROR: "), std::string::npos);
}

TEST(ScriptHostSandbox, BudgetSpansTheHostsLife)
{
    ScriptLimits limits;
    // The instruction budget counts across every RunChunk and evaluation of this one host.
    limits.instructions = 100000;
    auto host = ScriptHost::Create(limits);
    ASSERT_NE(host, nullptr);
    // 1000 loop turns fit within the 100000 budget; the 1e6-turn loop that follows does not.
    EXPECT_TRUE(host->RunChunk("for i = 1, 1000 do end  done = 1"));
    CaptureStdout out;
    EXPECT_FALSE(host->RunChunk("for i = 1, 1e6 do end"));
    EXPECT_NE(out.Finish().find("limit of 100000 instructions"), std::string::npos);
    EXPECT_NE(host->EvalString("return done").find("instructions"), std::string::npos)
        << "a spent budget fails every later evaluation";
}

// Each loop runs few instructions per turn but long work inside one library
// call; without the time limit each would run for hours.
TEST(ScriptHostSandbox, WorkInsideLibraryCallsIsStoppedByTheTimeLimit)
{
    // Each script repeats a library call that does heavy work on a 4 MiB string or a large table.
    const char* scripts[] = {
        "local s = string.rep('x', 4194304) for i = 1, 1e9 do local u = s:upper() end",
        "local s = string.rep('x', 4194304) for i = 1, 1e9 do pcall(string.upper, s) end",
        "local t = {} for i = 1, 100000 do t[i] = i end\n"
        "for i = 1, 1e9 do local n = select('#', table.unpack(t)) end",
        "local t = {} for i = 1, 1e6 do t[i] = 'entry' end for i = 1, 1e9 do local s = table.concat(t) end",
    };
    for (const char* script : scripts) {
        ScriptLimits limits;
        // The message shows the limit exactly as configured: "limit of 0.2 seconds".
        limits.seconds = 0.2;
        auto host = ScriptHost::Create(limits);
        ASSERT_NE(host, nullptr);
        CaptureStdout out;
        EXPECT_FALSE(host->RunChunk(script)) << script;
        EXPECT_NE(out.Finish().find("limit of 0.2 seconds"), std::string::npos) << script;
        EXPECT_NE(host->EvalString("return 1").find("0.2 seconds"), std::string::npos)
            << "a spent time limit fails every later evaluation: " << script;
    }
}

// Hosts spend from one shared allowance as well as their own limits: once
// earlier hosts have used it up, a new host's script fails too, until the
// next demo starts a fresh allowance.
TEST(ScriptHostSandbox, HostsShareOneAllowanceUntilItStartsAgain)
{
    struct Case {
        SharedScriptLimits shared;
        ScriptLimits own;
        const char* spin;
        const char* sharedMessage;
    };
    ScriptLimits fewInstructions;
    fewInstructions.instructions = 100000;
    ScriptLimits shortTime;
    shortTime.seconds = 0.2;
    // The shared limits are given as {instructions, seconds}. In the first case each host stops at
    // its own 100000 instructions, but four spinning hosts together pass the shared 300000. In the
    // second case, four hosts of 0.2 seconds each pass the shared 0.3 seconds.
    const Case cases[] = {
        {{300000, 10.0}, fewInstructions, "while true do end", "shared limit of 300000 instructions"},
        {{500'000'000, 0.3}, shortTime, "local s = string.rep('x', 4194304) while true do local u = s:upper() end",
         "shared limit of 0.3 seconds"},
    };
    // A loop of a few thousand instructions, well inside any single host's limit; it can fail only
    // on the shared allowance.
    const char* small = "local x = 0 for i = 1, 2000 do x = x + i end";
    for (const Case& c : cases) {
        ScriptAllowance demo;
        demo.Start(c.shared);
        std::string messages;
        for (int i = 0; i < 4; ++i) {
            auto host = ScriptHost::Create(demo, c.own);
            ASSERT_NE(host, nullptr);
            CaptureStdout out;
            EXPECT_FALSE(host->RunChunk(c.spin));
            messages += out.Finish();
        }
        // At least one of the four spinning hosts must have stopped on its own limit before the
        // shared one ran out.
        EXPECT_NE(messages.find("its limit of"), std::string::npos) << messages;
        auto late = ScriptHost::Create(demo, c.own);
        CaptureStdout out;
        EXPECT_FALSE(late->RunChunk(small));
        EXPECT_NE(out.Finish().find(c.sharedMessage), std::string::npos);
        // Start restarts spending, so a host created afterwards runs the small loop again.
        demo.Start();
        auto fresh = ScriptHost::Create(demo, c.own);
        EXPECT_TRUE(fresh->RunChunk(small)) << c.sharedMessage;
    }
}

TEST(ScriptHostSandbox, MemoryLimitIsRestoredAfterRelease)
{
    ScriptLimits limits;
    limits.memoryBytes = size_t(4) << 20;
    auto host = ScriptHost::Create(limits);
    ASSERT_NE(host, nullptr);
    // Each round builds about 1 MiB and drops it: freed memory counts again.
    EXPECT_TRUE(host->RunChunk("for round = 1, 20 do local s = string.rep('x', 1048576) end"));
    CaptureStdout out;
    // A single 8 MiB string cannot fit under 4 MiB, whatever has been freed.
    EXPECT_FALSE(host->RunChunk("big = string.rep('x', 8388608)"));
    EXPECT_NE(out.Finish().find("at most 4 MiB"), std::string::npos);
}

// Errors name the file the chunk came from, so a demo maker knows where to look.
TEST(ScriptHost, RunChunkErrorsNameTheFile)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    CaptureStdout out;
    EXPECT_FALSE(host->RunChunk("-- My first demo\nScene = {\n  { name = 'a' \n", "demo.lua"));
    const std::string text = out.Finish();
    EXPECT_EQ(text.rfind("ERROR: demo.lua:4: '}' expected", 0), 0u) << text;
}

// Once a limit has run out, evaluations give its message; LimitTripped lets
// readers tell that from a value.
TEST(ScriptHost, LimitTrippedStaysSetAfterALimitRunsOut)
{
    auto host = HostWith("Scene = { { name = 'a' } }");
    // The flag starts clear on a new host.
    EXPECT_FALSE(host->LimitTripped());
    CaptureStdout out;
    EXPECT_FALSE(host->RunChunk("while true do end"));
    // The captured output is discarded; only the flag and later reads are checked.
    out.Finish();
    EXPECT_TRUE(host->LimitTripped());
    // The tripped limit's message replaces the value that a read would otherwise return.
    EXPECT_NE(host->EvalString("return Scene[1].name"), "a");
}

// Values copied out live on in the player: one string named by many entries
// must not multiply into gigabytes. Each way out charges the copy to the
// host's memory limit (4 MiB here), so with the 1 MiB string in the state
// its third copy at the latest trips it, and from then on reads give the
// limit's message.
TEST(ScriptHostSandbox, CopiesOutCountAgainstTheMemoryLimit)
{
    struct {
        const char* way;
        // Each way returns the text of the 1 MiB global s, or an empty string once the read has
        // been refused.
        std::function<std::string(ScriptHost&)> read;
    } cases[] = {
        {"evaluation", [](ScriptHost& host) { return host.EvalString("return s"); }},
        {"global", [](ScriptHost& host) { return host.GetGlobal("s").text; }},
        {"table", [](ScriptHost& host) {
             std::map<std::string, std::string> map;
             host.EvalTable("{ key = s }", map);
             return map.count("key") ? map["key"] : std::string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ScriptLimits limits;
        limits.memoryBytes = size_t(4) << 20;
        auto host = ScriptHost::Create(limits);
        ASSERT_TRUE(host->RunChunk("s = string.rep('x', 1048576)"));
        int copies = 0;
        // Counts how many reads return the whole 1 MiB before one is refused; the cap of 10 ends
        // the loop even if none is.
        while (copies < 10 && c.read(*host).size() == 1048576)
            ++copies;
        // The state holds the string, and may still hold the buffer that built it.
        EXPECT_GE(copies, 1);
        EXPECT_LE(copies, 2);
        EXPECT_TRUE(host->LimitTripped());
        // The exact text names the host's memory limit.
        EXPECT_EQ(host->LimitMessage(), "the values read from the script passed its memory limit of 4 MiB");
        // Even a tiny value now reads as the limit message.
        EXPECT_EQ(host->EvalString("return 'small'"), host->LimitMessage());
    }
}

// The copies of all the demo's scripts share one allowance as well, which
// starts again with the next demo.
TEST(ScriptHostSandbox, CopiesOfAllTheDemosScriptsShareOneAllowance)
{
    SharedScriptLimits shared;
    // 3 MiB of copies shared by every host started from this allowance, each of which copies one 1
    // MiB string.
    shared.copiedBytes = size_t(3) << 20;
    ScriptAllowance demo;
    demo.Start(shared);
    int copies = 0;
    std::string message;
    // The loop stops at the first host whose limit message is set.
    for (int hosts = 0; hosts < 10 && message.empty(); ++hosts) {
        auto host = HostWith("s = string.rep('x', 1048576)", &demo);
        if (host->EvalString("return s").size() == 1048576)
            ++copies;
        message = host->LimitMessage();
    }
    demo.Start();
    // Two whole copies succeed; the third is refused on the shared limit.
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(message, "the values read from the demo's scripts passed their shared limit of 3 MiB");
    // After Start, a new host copies the whole string again.
    auto fresh = HostWith("s = string.rep('x', 1048576)", &demo);
    EXPECT_EQ(fresh->EvalString("return s").size(), 1048576u);
}

// Each pair is a copy of its own for the player, so one large table named by
// many entries is refused past ScriptHost::kMaxTableEntries pairs.
TEST(ScriptHostSandbox, TablesHandOutAtMostTheirEntryLimit)
{
    // full has exactly 4096 entries, and over has 4097 entries with string keys.
    auto host = HostWith("full = {} for i = 1, 4096 do full[i] = i end\n"
                         "over = {} for i = 1, 4097 do over['k' .. i] = i end");
    std::map<std::string, std::string> map;
    // A table at the limit is copied in full without tripping it.
    EXPECT_EQ(host->EvalTable("full", map), ScriptHost::kMaxTableEntries);
    EXPECT_FALSE(host->LimitTripped());
    map.clear();
    host->EvalTable("over", map);
    EXPECT_TRUE(host->LimitTripped());
    EXPECT_EQ(host->LimitMessage(), "a table of the script holds more than 4096 entries");
    // The refused table may have been partly copied, but never beyond the limit.
    EXPECT_LE(map.size(), 4096u);
    EXPECT_EQ(host->EvalString("return 1"), host->LimitMessage());
}
