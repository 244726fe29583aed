#include "Resource/ScriptHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the chunk in a new host of the current demo load; its global value.
// Run on the allowance given, or on one of its own.
double ValueAfter(const std::string& chunk, ScriptAllowance* allowance = nullptr)
{
    auto host = allowance ? ScriptHost::Create(*allowance) : ScriptHost::Create();
    EXPECT_NE(host, nullptr);
    EXPECT_TRUE(host->RunChunk(chunk.c_str())) << chunk;
    return host->EvalNumber("return value");
}

}  // namespace

// The values the Microsoft C runtime's rand() gives from its start state and
// after srand(42), as demos written on Windows see them.
TEST(ScriptRandom, GeneratorFollowsTheWindowsRuntime)
{
    CrtRandom generator;
    for (int expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(generator.Next(), expected);
    generator.state = 42;
    EXPECT_EQ(generator.Next(), 175);
}

TEST(ScriptRandom, MathRandomMapsValuesAsLua52)
{
    struct {
        const char* chunk;
        double value;
    } cases[] = {
        {"value = math.random()", 41.0 / 32767},
        {"math.random() value = math.random()", 0.5635853144932401},
        {"value = math.random(1000)", 2},
        {"math.random() value = math.random(1000)", 564},
        {"value = math.random(-10, 10)", -10},
        {"math.random() value = math.random(-10, 10)", 1},
        // randomseed discards one value: srand(42) gives 175, then 400.
        {"math.randomseed(42) value = math.random()", 400.0 / 32767},
        {"math.randomseed(42) math.random() value = math.random(32767)", 17870},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueAfter(c.chunk), c.value) << c.chunk;
    EXPECT_EQ(0.0012512588885158849, 41.0 / 32767);
}

// Seeds go through the conversion of 32-bit Windows Lua: to the nearest
// integer (halves to even), modulo 2^32; NaN and huge values give 0.
TEST(ScriptRandom, SeedsConvertAsOnWindows)
{
    struct {
        const char* seed;
        const char* same;
    } cases[] = {
        {"1.5", "2"}, {"2.5", "2"}, {"2.4", "2"}, {"-1", "4294967295"}, {"4294967296 + 7", "7"},
        {"'12'", "12"}, {"0/0", "0"}, {"1/0", "0"}, {"2^70", "0"},
    };
    for (const auto& c : cases) {
        double seeded = ValueAfter("math.randomseed(" + std::string(c.seed) + ") value = math.random()");
        double expected = ValueAfter("math.randomseed(" + std::string(c.same) + ") value = math.random()");
        EXPECT_EQ(seeded, expected) << c.seed;
    }
}

TEST(ScriptRandom, WrongArgumentsFailAsInLua)
{
    auto host = ScriptHost::Create();
    ASSERT_NE(host, nullptr);
    struct {
        const char* expression;
        const char* message;
    } cases[] = {
        {"return math.random(0)", "interval is empty"},
        {"return math.random(3, 2)", "interval is empty"},
        {"return math.random(1, 2, 3)", "wrong number of arguments"},
        {"return math.random('x')", "number expected"},
        {"return math.randomseed()", "number expected"},
    };
    for (const auto& c : cases)
        EXPECT_NE(host->EvalString("%s", c.expression).find(c.message), std::string::npos) << c.expression;
}

// One generator for the whole demo load: each host goes on where the one
// before it stopped, and the next load starts over.
TEST(ScriptRandom, HostsOfOneLoadShareOneSequence)
{
    ScriptAllowance load;
    EXPECT_EQ(ValueAfter("value = math.random(32767)", &load), 42);
    EXPECT_EQ(ValueAfter("value = math.random(32767)", &load), 18468);
    EXPECT_EQ(ValueAfter("value = math.random(32767)", &load), 6335);
    load.Start();
    EXPECT_EQ(ValueAfter("value = math.random(32767)", &load), 42);
}
