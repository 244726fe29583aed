#include "Resource/ScriptHost.h"
#include "Resource/ScriptSandbox.h"

#include "CaptureStdout.h"

#include <gtest/gtest.h>

#include <string>

// Scripts written for a desktop Lua call these in passing; each call works
// and the script goes on to declare what follows it.
TEST(ScriptSandbox, HarmlessCallsWorkAndTheScriptGoesOn)
{
    struct {
        const char* chunk;
        const char* log;  // what the call writes to the log
    } cases[] = {
        {"print('tint', 0.5, nil, true)", "[INF] tint\t0.5\tnil\ttrue\n\n"},
        {"print()", "[INF] \n\n"},
        {"print(setmetatable({}, { __tostring = function() return 'shown' end }))", "[INF] shown\n\n"},
        {"io.write('frame ', 3, '\\n') io.flush()", "[INF] frame 3\n\n"},
        // Nothing a script prints can pass for a line of the player's own
        // or reach the terminal as an escape sequence.
        {"print('x\\n[INF] Load sound : ../../victim')", "[INF] x\\x0a[INF] Load sound : ../../victim\n\n"},
        {"io.write('\\27[2J\\r[ERR] forged\\n\\n')", "[INF] \\x1b[2J\\x0d[ERR] forged\\x0a\n\n"},
        {"print('a\\tb', '\\194\\155')", "[INF] a\tb\t\\xc2\\x9b\n\n"},
        {"assert(os.getenv('HOME') == nil)", ""},
        {"assert(os.time() > 0 and os.clock() >= 0 and #os.date('%Y') == 4)", ""},
        {"assert(os.time({ year = 2000, month = 1, day = 1 }) and os.date('!*t', 0).year == 1970)", ""},
        {"assert(debug.traceback('boom'):find('^boom\\nstack traceback:'))", ""},
        {"local ok, m = xpcall(function() error('bad') end, debug.traceback)\n"
         "assert(not ok and m:find('bad') and m:find('stack traceback:'))", ""},
    };
    for (const auto& c : cases) {
        auto host = ScriptHost::Create();
        ASSERT_NE(host, nullptr);
        const std::string chunk = std::string(c.chunk) + "\nafter = 1";
        CaptureStdout out;
        EXPECT_TRUE(host->RunChunk(chunk.c_str())) << c.chunk;
        EXPECT_EQ(out.Finish(), c.log) << c.chunk;
        EXPECT_EQ(host->EvalInt("return after"), 1) << c.chunk;
    }
}

// What touches files, processes or outside code, or reaches inside the
// host, fails with a message that names the function.
TEST(ScriptSandbox, RefusalsNameTheFunction)
{
    struct {
        const char* chunk;
        const char* message;
    } cases[] = {
        {"io.open('/etc/passwd')", "io.open: demo scripts may not read or write files"},
        {"for l in io.lines('/etc/passwd') do end", "io.lines: demo scripts may not read or write files"},
        {"io.read()", "io.read: "},
        {"io.output('/tmp/aster-sandbox')", "io.output: "},
        {"io.popen('ls')", "io.popen: demo scripts may not run or end processes"},
        {"os.execute('touch /tmp/aster-sandbox')", "os.execute: demo scripts may not run or end processes"},
        {"os.exit(3)", "os.exit: "},
        {"os.remove('/tmp/aster-sandbox')", "os.remove: demo scripts may not read or write files"},
        {"os.rename('a', 'b')", "os.rename: "},
        {"os.tmpname()", "os.tmpname: "},
        {"os.setlocale('de_DE.UTF-8')", "os.setlocale: "},
        {"dofile('/etc/passwd')", "dofile: demo scripts may not load code from files or modules"},
        {"loadfile('/etc/passwd')", "loadfile: "},
        {"require('io')", "require: "},
        {"debug.sethook()", "debug.sethook: demo scripts may not reach inside the script host"},
        {"debug.getregistry()", "debug.getregistry: "},
        {"debug.getinfo(1)", "debug.getinfo: "},
        {"debug.setupvalue(print, 1, 0)", "debug.setupvalue: "},
        // Lua runs finalizers with the hooks off, out of every limit's reach.
        {"setmetatable({}, { __gc = function() while true do end end })",
         "setmetatable: demo scripts may not set finalizers (__gc)"},
        {"setmetatable({}, { __gc = true })", "setmetatable: demo scripts may not set finalizers"},
    };
    for (const auto& c : cases) {
        auto host = ScriptHost::Create();
        ASSERT_NE(host, nullptr);
        CaptureStdout out;
        EXPECT_FALSE(host->RunChunk(c.chunk)) << c.chunk;
        const std::string text = out.Finish();
        EXPECT_EQ(text.rfind("ERROR: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.chunk << " printed " << text;
    }
}

// A __gc put into a metatable after it was attached never marks the object
// for finalization, so closing the state returns.
TEST(ScriptSandbox, FinalizerAddedLaterNeverRuns)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->RunChunk("local mt = {} setmetatable({}, mt) mt.__gc = function() while true do end end "
                               "collectgarbage() after = 1"));
    EXPECT_EQ(host->EvalInt("return after"), 1);
    host.reset();
}

// A demo's scripts together log at most the budget, then one line; the
// next demo starts afresh.
TEST(ScriptSandbox, OutputPastTheBudgetIsDropped)
{
    ScriptAllowance demo;
    auto host = ScriptHost::Create(demo);
    ASSERT_NE(host, nullptr);
    CaptureStdout out;
    EXPECT_TRUE(host->RunChunk("local line = string.rep('x', 1000) for i = 1, 1000 do print(line) io.write(line) end"));
    auto other = ScriptHost::Create(demo);
    EXPECT_TRUE(other->RunChunk("print('more')"));
    const std::string text = out.Finish();
    EXPECT_LE(text.size(), kScriptOutputBytes + 4096);
    EXPECT_EQ(text.find("more"), std::string::npos);
    const size_t dropped = text.find("further output dropped");
    ASSERT_NE(dropped, std::string::npos);
    EXPECT_EQ(text.find("further output dropped", dropped + 1), std::string::npos);

    demo.Start();
    CaptureStdout next;
    EXPECT_TRUE(ScriptHost::Create(demo)->RunChunk("print('again')"));
    EXPECT_EQ(next.Finish(), "[INF] again\n\n");
}
