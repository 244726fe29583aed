// mrzconv's command line: what it accepts and the one-line refusals.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Mrzconv::ConvertOptions;
using Mrzconv::ParseCommandLine;

// A single call sets every option at once: "Walk,,Idle" must give just two clip names, so an empty
// item between commas is dropped, and "orbit:3,0.5,12" fills the orbit's distance, height and
// seconds in that order.
TEST(MrzconvCommandLine, ReadsEveryOption)
{
    ConvertOptions o;
    std::string error;
    // ASSERT rather than EXPECT, so the checks below never read options from a failed parse; the
    // streamed error shows why it was refused.
    ASSERT_TRUE(ParseCommandLine({"in.glb", "-o", "out/a.MRZ", "--effect", "metal", "--fit", "2.5", "--scale",
                                  "0.5", "--fps", "24", "--clips", "Walk,,Idle", "--add-camera", "orbit:3,0.5,12",
                                  "--time-limit", "5", "--memory-limit", "512"},
                                 o, error))
        << error;
    EXPECT_EQ(o.input, "in.glb");
    EXPECT_EQ(o.output, "out/a.MRZ");
    EXPECT_EQ(o.effect, "metal");
    EXPECT_FLOAT_EQ(o.fitRadius, 2.5f);
    EXPECT_FLOAT_EQ(o.scale, 0.5f);
    EXPECT_EQ(o.fps, 24);
    EXPECT_EQ(o.clips, (std::vector<std::string>{"Walk", "Idle"}));
    EXPECT_TRUE(o.orbit.enabled);
    EXPECT_FLOAT_EQ(o.orbit.distance, 3);
    EXPECT_FLOAT_EQ(o.orbit.height, 0.5f);
    EXPECT_FLOAT_EQ(o.orbit.seconds, 12);
    EXPECT_EQ(o.limits.seconds, 5);
    EXPECT_EQ(o.limits.megabytes, 512);
}

// Each argument list must both return false and leave a non-empty message, so no refusal can be
// silent.
TEST(MrzconvCommandLine, RefusesWhatCannotRun)
{
    // The refusals cover: no input, no -o, a lowercase .mrz name, -o with no value, a zero or
    // fractional fps, a non-numeric fit, an orbit with two numbers or an unknown camera kind,
    // --add-camera together with --camera, a zero time limit, a fractional memory limit, an
    // unknown option, and a second input file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"in.glb"},  // no -o
        {"in.glb", "-o", "out.mrz"},  // the player only reads .MRZ
        {"in.glb", "-o"},
        {"in.glb", "-o", "a.MRZ", "--fps", "0"},
        {"in.glb", "-o", "a.MRZ", "--fps", "12.5"},
        {"in.glb", "-o", "a.MRZ", "--fit", "big"},
        {"in.glb", "-o", "a.MRZ", "--add-camera", "orbit:1,2"},
        {"in.glb", "-o", "a.MRZ", "--add-camera", "spin:1,2,3"},
        {"in.glb", "-o", "a.MRZ", "--add-camera", "orbit:1,2,3", "--camera", "Cam"},
        {"in.glb", "-o", "a.MRZ", "--time-limit", "0"},
        {"in.glb", "-o", "a.MRZ", "--memory-limit", "1.5"},
        {"in.glb", "-o", "a.MRZ", "--bogus"},
        {"in.glb", "more.glb", "-o", "a.MRZ"},
    };
    for (const auto& args : cases) {
        ConvertOptions o;
        std::string error;
        // PrintToString puts the failing argument list into the message, so it is clear which case
        // passed by mistake.
        EXPECT_FALSE(ParseCommandLine(args, o, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

// The player would look for another file than the one meant: the line names
// the option and the file the player would look for.
TEST(MrzconvCommandLine, RefusesEffectNamesThePlayerCannotFind)
{
    struct {
        const char* effect;
        const char* says;
    } cases[] = {
        {"my_pulse", "--effect my_pulse: an effect name holds no '_': the player takes the text after a material's "
                     "last '_' as its effect, and would look for pulse.fx"},
        {"my.fx", "--effect my.fx: an effect name holds no '.': the player adds .fx itself, and would look for "
                  "my.fx.fx"},
        {"a.b_c", "would look for c.fx"},
    };
    for (const auto& c : cases) {
        ConvertOptions o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine({"in.glb", "-o", "a.MRZ", "--effect", c.effect}, o, error)) << c.effect;
        // Only a substring is matched: "a.b_c" breaks both rules, and the test only asks that the
        // message names c.fx, the text after its last '_' plus ".fx".
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// --list is accepted with an input alone, with no -o, and it sets o.list.
TEST(MrzconvCommandLine, ListNeedsNoOutput)
{
    ConvertOptions o;
    std::string error;
    EXPECT_TRUE(ParseCommandLine({"in.glb", "--list"}, o, error)) << error;
    EXPECT_TRUE(o.list);
}

}  // namespace
