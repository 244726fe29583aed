// Option parsing, and the player binary's answers to bad options.
#include "App/CommandLine.h"
#include "App/KeyTable.h"
#include "App/OptionTable.h"
#include "Demo/DemoStart.h"
#include "Resource/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace {

using Action = CommandLineOptions::Action;

// Prepends "aster3" as argv[0], so ParseCommandLine sees a real argv and the first option sits at
// index 1. The vector is taken by value, so the insert never touches the caller's cases. The
// pointers are only borrowed: strings such as readable must outlive the call.
CommandLineOptions Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "aster3");
    // The count includes the inserted program name, so an empty case still passes argc 1.
    return ParseCommandLine(int(args.size()), args.data());
}

// A command line that must fail, and a word its error must mention.
struct ErrorCase {
    // Borrowed C strings, as Parse needs them; the std::string values they point into must stay
    // unchanged while the cases are used.
    std::vector<const char*> args;
    const char* mentions;
};

// Each case must parse to Action::Error, and its message must contain the case's word on a single
// line. std::span lets callers pass their const C arrays directly, whatever their length.
void ExpectOneLineErrors(std::span<const ErrorCase> cases)
{
    for (const ErrorCase& c : cases) {
        CommandLineOptions options = Parse(c.args);
        // The trace is keyed by the expected word, because the argument vector itself cannot be
        // streamed; a failing case is then found by what it should have mentioned.
        SCOPED_TRACE(c.mentions);
        EXPECT_EQ(options.action, Action::Error);
        EXPECT_NE(options.error.find(c.mentions), std::string::npos) << options.error;
        // A newline anywhere counts, a trailing one included, so the message must already be the
        // whole line.
        EXPECT_EQ(options.error.find('\n'), std::string::npos);
    }
}

// A readable file and an unreadable one in a fresh folder.
class CommandLineFiles : public ::testing::Test {
protected:
    // Each test gets its own folder, so the chmod and the files written by one test never leak
    // into another.
    void SetUp() override
    {
        // mkdtemp overwrites the XXXXXX in place, so after the call pattern holds the folder it
        // really created; nullptr means creation failed and the test stops there.
        char pattern[] = "/tmp/aster3-cmdline-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        readable = folder + "/intro.qdb";
        // An archive whose script has an empty Render table is the smallest that parsing accepts
        // as a demo.
        ASSERT_TRUE(WriteDemoArchive(readable, {{"demo.lua", "Render = {}"}}));
    }
    // remove_all also takes the files the tests wrote into the folder, the extra demo.lua and web
    // folder included.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;
    std::string readable;
};

}  // namespace

// Options are accepted in any order, and --from without --demo still parses and goes to the
// launcher with its value kept.
TEST_F(CommandLineFiles, ActionsOfValidCommandLines)
{
    struct Case {
        std::vector<const char*> args;
        Action action;
        bool fullscreen;
        double from;
    } cases[] = {
        {{}, Action::Launcher, false, 0},
        {{"--demo", readable.c_str()}, Action::PlayDemo, false, 0},
        {{"--demo", readable.c_str(), "--fullscreen"}, Action::PlayDemo, true, 0},
        {{"--fullscreen", "--demo", readable.c_str()}, Action::PlayDemo, true, 0},
        {{"--demo", readable.c_str(), "--from", "20"}, Action::PlayDemo, false, 20},
        {{"--from", "12.5", "--fullscreen", "--demo", readable.c_str()}, Action::PlayDemo, true, 12.5},
        {{"--from", "3"}, Action::Launcher, false, 3},  // the launcher's demo starts there
        {{"--help"}, Action::Help, false, 0},
        {{"-h"}, Action::Help, false, 0},
        {{"--version"}, Action::Version, false, 0},
        {{"--demo", readable.c_str(), "--help"}, Action::Help, false, 0},
        {{"--print-music", "--demo", readable.c_str()}, Action::PrintMusic, false, 0},
        {{"--export-web", readable.c_str(), "web"}, Action::ExportWeb, false, 0},
        {{"--strict", "--export-web", readable.c_str(), "web", "--resource-budget", "64"}, Action::ExportWeb, false, 0},
    };
    // The readable.c_str() pointers stored in cases stay valid through this loop, because readable
    // is not changed after SetUp.
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(options.action, c.action) << options.error;
        // The value is compared exactly as a double; 20, 12.5 and 3 are exact in binary, and 0 is
        // the default when --from is absent.
        EXPECT_EQ(options.from, c.from);
        // Paths are only checked for the actions that carry them; for Help or Version they are not
        // part of the contract.
        if (c.action == Action::ExportWeb) {
            EXPECT_EQ(options.demoPath, readable);
            EXPECT_EQ(options.exportDir, "web");
        }
        if (c.action == Action::PlayDemo) {
            EXPECT_EQ(options.demoPath, readable);
            EXPECT_EQ(options.fullscreen, c.fullscreen);
        }
    }
}

TEST_F(CommandLineFiles, BadCommandLinesGiveOneLineErrors)
{
    // The file is never created; its name must show up in the error.
    std::string missing = folder + "/missing.qdb";
    // Among these, "-2" is refused as negative, "1e999" overflows to infinity and is refused,
    // repeating --demo or --from is refused, and --to without --capture names --capture.
    const ErrorCase cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"demo.qdb"}, "demo.qdb"},
        {{"--demo"}, "--demo"},
        {{"--demo", missing.c_str()}, "missing.qdb"},
        {{"--demo", folder.c_str()}, folder.c_str()},  // a folder is no archive
        {{"--demo", readable.c_str(), "--demo", readable.c_str()}, "--demo"},
        {{"--fullscreen"}, "--fullscreen"},
        {{"--from"}, "--from"},
        {{"--from", "-2"}, "--from"},
        {{"--demo", readable.c_str(), "--from", "1e999"}, "--from"},
        {{"--demo", readable.c_str(), "--from", "2", "--from", "3"}, "--from"},
        {{"--demo", readable.c_str(), "--from", "2", "--to", "3"}, "--capture"},
        {{"--print-music"}, "--print-music"},
        {{"--demo", readable.c_str(), "--print-music", "--from", "2"}, "--print-music"},
        {{"--export-web", readable.c_str()}, "--export-web"},
        {{"--export-web", missing.c_str(), "web"}, "missing.qdb"},
        {{"--demo", readable.c_str(), "--export-web", readable.c_str(), "web"}, "--export-web"},
        {{"--export-web", readable.c_str(), "web", "--fps", "30"}, "--fps"},
        {{"--export-web", readable.c_str(), "web", "--fullscreen"}, "--fullscreen"},
    };
    ExpectOneLineErrors(cases);
}

// Not a demo: the line says why, before any window opens.
TEST_F(CommandLineFiles, FilesThatAreNoDemoArchiveGiveOneLineErrors)
{
    // Four kinds of non-demo: a zero-byte file, a plain text file, a valid archive with no
    // demo.lua, and an archive cut short.
    const std::string empty = folder + "/empty.qdb", text = folder + "/passwd", noScript = folder + "/other.qdb",
                      cut = folder + "/cut.qdb";
    // The temporary stream creates the file and is destroyed at once, leaving it zero bytes long.
    std::ofstream(empty).flush();
    std::ofstream(text) << "root:x:0:0:root:/root:/bin/bash\n";
    ASSERT_TRUE(WriteDemoArchive(noScript, {{"scene.MRZ", "MRZ"}}));
    // A 100-byte script is written, then the file is cut to 60 bytes, so the entry's data runs
    // past the end of the file.
    ASSERT_TRUE(WriteDemoArchive(cut, {{"demo.lua", std::string(100, '-')}}));
    std::filesystem::resize_file(cut, 60);
    // The capture case shows the archive is checked during parsing for capture too, not only for
    // play.
    const ErrorCase cases[] = {
        {{"--demo", empty.c_str()}, "Damaged demo archive"},
        {{"--demo", text.c_str()}, "passwd: the entry count runs past the end of the file"},
        {{"--demo", noScript.c_str()}, "other.qdb holds no demo.lua"},
        {{"--demo", cut.c_str(), "--capture", "frames"}, "cut.qdb: entry data runs past the end of the file"},
    };
    ExpectOneLineErrors(cases);
}

TEST_F(CommandLineFiles, UnreadableArchiveIsAnError)
{
    // Permission bits do not stop root from reading, so under root the chmod below would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // Mode 0 removes every permission bit; parsing must then report the error itself rather than
    // leave it for a later stage.
    chmod(readable.c_str(), 0);
    EXPECT_EQ(Parse({"--demo", readable.c_str()}).action, Action::Error);
}

// The first case fixes the defaults: 60 fps, 1920x1080, from 0, and to -1 when --to is absent.
// Shard and shards are 0 when --shard is absent, and the png level is 1.
TEST_F(CommandLineFiles, CaptureOptionsAndTheirDefaults)
{
    struct Case {
        std::vector<const char*> args;
        // Brace-initialised in member order: out, fps, width, height, from, to, shard, shards,
        // lossless, two further flags, pngLevel, videoPreset.
        CaptureOptions expected;
    } cases[] = {
        {{"--capture", "frames"}, {"frames", 60, 1920, 1080, 0, -1}},
        {{"--capture", "a.mp4", "--fps", "25", "--size", "640x360", "--from", "1.5", "--to", "3"},
         {"a.mp4", 25, 640, 360, 1.5, 3}},
        {{"--to", "2", "--capture", "f", "--size", "33x17"}, {"f", 60, 33, 17, 0, 2}},  // odd sizes suit PNG frames
        {{"--capture", "v.mkv", "--shard", "3/4", "--lossless"}, {"v.mkv", 60, 1920, 1080, 0, -1, 3, 4, true}},
        {{"--shard", "1/1", "--capture", "f"}, {"f", 60, 1920, 1080, 0, -1, 1, 1, false}},
        {{"--capture", "f", "--png-level", "9"}, {"f", 60, 1920, 1080, 0, -1, 0, 0, false, false, false, 9}},
        {{"--capture", "f", "--png-level", "0"}, {"f", 60, 1920, 1080, 0, -1, 0, 0, false, false, false, 0}},
        {{"--capture", "v.mkv", "--video-preset", "medium"},
         {"v.mkv", 60, 1920, 1080, 0, -1, 0, 0, false, false, false, 1, "medium"}},
    };
    for (const Case& c : cases) {
        // --demo is put in front of every case because a capture is refused without it.
        std::vector<const char*> args = {"--demo", readable.c_str()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandLineOptions options = Parse(args);
        SCOPED_TRACE(c.expected.out);
        ASSERT_EQ(options.action, Action::Capture) << options.error;
        EXPECT_EQ(options.demoPath, readable);
        // Only the fields compared below are checked; the two flags between lossless and pngLevel
        // in the initialisers are not.
        const CaptureOptions& got = options.capture;
        EXPECT_EQ(got.out, c.expected.out);
        EXPECT_EQ(got.fps, c.expected.fps);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.from, c.expected.from);
        EXPECT_EQ(got.to, c.expected.to);
        EXPECT_EQ(got.shard, c.expected.shard);
        EXPECT_EQ(got.shards, c.expected.shards);
        EXPECT_EQ(got.lossless, c.expected.lossless);
        EXPECT_EQ(got.pngLevel, c.expected.pngLevel);
        EXPECT_EQ(got.videoPreset, c.expected.videoPreset);
    }
}

// The rules exercised: fps is a positive integer, size is WxH within bounds, to is finite and past
// from, and video sizes are even, with extensions matched in any case. A shard K/N needs 1 <= K <=
// N. --lossless and --video-preset need a video, --png-level (0 to 9) needs a frame folder, and
// .webm takes no preset.
TEST_F(CommandLineFiles, BadCaptureOptionsGiveOneLineErrors)
{
    // This borrows readable's buffer; it stays valid because readable is not changed during this
    // test.
    const char* demo = readable.c_str();
    const ErrorCase cases[] = {
        {{"--capture", "f"}, "--demo"},
        {{"--demo", demo, "--fps", "30"}, "--capture"},
        {{"--demo", demo, "--capture"}, "--capture"},
        {{"--demo", demo, "--capture", ""}, "--capture"},
        {{"--demo", demo, "--capture", "f", "--capture", "g"}, "--capture"},
        {{"--demo", demo, "--capture", "f", "--fullscreen"}, "--fullscreen"},
        {{"--demo", demo, "--capture", "f", "--fps", "0"}, "--fps"},
        {{"--demo", demo, "--capture", "f", "--fps", "24.5"}, "--fps"},
        {{"--demo", demo, "--capture", "f", "--fps", "30x"}, "--fps"},
        {{"--demo", demo, "--capture", "f", "--size", "640"}, "--size"},
        {{"--demo", demo, "--capture", "f", "--size", "640x"}, "--size"},
        {{"--demo", demo, "--capture", "f", "--size", "8x8"}, "--size"},
        {{"--demo", demo, "--capture", "f", "--size", "100000x100"}, "--size"},
        {{"--demo", demo, "--capture", "f", "--from", "-1"}, "--from"},
        {{"--demo", demo, "--capture", "f", "--to", "nan"}, "--to"},
        {{"--demo", demo, "--capture", "f", "--to", "inf"}, "--to"},
        {{"--demo", demo, "--capture", "f", "--from", "2", "--to", "2"}, "--to"},
        {{"--demo", demo, "--capture", "v.mp4", "--size", "641x360"}, "even"},
        {{"--demo", demo, "--capture", "v.WEBM", "--size", "640x361"}, "even"},
        {{"--demo", demo, "--capture", "f", "--shard", "0/3"}, "--shard"},
        {{"--demo", demo, "--capture", "f", "--shard", "4/3"}, "--shard"},
        {{"--demo", demo, "--capture", "f", "--shard", "3"}, "--shard"},
        {{"--demo", demo, "--capture", "f", "--shard", "1/x"}, "--shard"},
        {{"--demo", demo, "--shard", "1/2"}, "--capture"},
        {{"--demo", demo, "--lossless"}, "--capture"},
        {{"--demo", demo, "--capture", "f", "--lossless"}, "--lossless"},
        {{"--demo", demo, "--capture", "f", "--png-level", "10"}, "--png-level"},
        {{"--demo", demo, "--capture", "f", "--png-level", "-1"}, "--png-level"},
        {{"--demo", demo, "--capture", "v.mp4", "--png-level", "9"}, "--png-level"},
        {{"--demo", demo, "--capture", "v.mp4", "--video-preset", "fastest"}, "--video-preset"},
        {{"--demo", demo, "--capture", "f", "--video-preset", "medium"}, "--video-preset"},
        {{"--demo", demo, "--capture", "v.webm", "--video-preset", "medium"}, "--video-preset"},
    };
    ExpectOneLineErrors(cases);
}

// The first value after --join is the output video and every later one a part; the same part may
// be given twice.
TEST_F(CommandLineFiles, JoinTakesAVideoAndReadableParts)
{
    CommandLineOptions options = Parse({"--join", "out.webm", readable.c_str(), readable.c_str()});
    ASSERT_EQ(options.action, Action::Join) << options.error;
    EXPECT_EQ(options.joinOut, "out.webm");
    EXPECT_EQ(options.joinParts, (std::vector<std::string>{readable, readable}));

    // Never created, so the join must refuse it by name.
    std::string missing = folder + "/missing.mp4";
    // At least one part is needed, and an output without a video extension, such as "frames", is
    // refused by name.
    const ErrorCase cases[] = {
        {{"--join"}, "--join"},
        {{"--join", "out.mp4"}, "--join"},
        {{"--join", "frames", readable.c_str()}, "frames"},
        {{"--join", "out.mp4", missing.c_str()}, "missing.mp4"},
    };
    ExpectOneLineErrors(cases);
}

// The budget is given in MiB and stored in bytes as MiB << 20; without the option it is 2048 MiB,
// 2147483648 bytes.
TEST_F(CommandLineFiles, ResourceBudgetIsGivenInMiBToEveryAction)
{
    const char* demo = readable.c_str();
    struct {
        std::vector<const char*> args;
        Action action;
        // 64-bit because 4096 MiB is 4096 << 20 = 4294967296 bytes, past the 32-bit range.
        uint64_t bytes;
    } cases[] = {
        {{}, Action::Launcher, uint64_t(2048) << 20},
        {{"--resource-budget", "512"}, Action::Launcher, uint64_t(512) << 20},
        {{"--demo", demo, "--resource-budget", "4096"}, Action::PlayDemo, uint64_t(4096) << 20},
        {{"--resource-budget", "1", "--demo", demo, "--capture", "f"}, Action::Capture, uint64_t(1) << 20},
    };
    for (const auto& c : cases) {
        CommandLineOptions options = Parse(c.args);
        EXPECT_EQ(options.action, c.action) << options.error;
        EXPECT_EQ(options.resourceBudget, c.bytes);
    }
    // Refused: a missing value, zero, a negative value, a unit suffix, 1048577 (one past 2^20
    // MiB), and a second --budget.
    const ErrorCase errors[] = {
        {{"--resource-budget"}, "--resource-budget"},
        {{"--resource-budget", "0"}, "--resource-budget"},
        {{"--resource-budget", "-5"}, "--resource-budget"},
        {{"--resource-budget", "2G"}, "--resource-budget"},
        {{"--resource-budget", "1048577"}, "--resource-budget"},
        {{"--resource-budget", "1", "--resource-budget", "2"}, "--resource-budget"},
    };
    ExpectOneLineErrors(errors);
}

// Only a name with a stem and a .mp4, .mkv or .webm ending counts, in any letter case. A trailing
// slash, a bare ".mp4", another container and a name with no dot are all refused.
TEST(CommandLine, VideoPathsAreTheThreeContainers)
{
    for (const char* path : {"a.mp4", "/x/y.MKV", "demo.webm"})
        EXPECT_TRUE(IsVideoPath(path)) << path;
    for (const char* path : {"frames", "a.mp4/", ".mp4", "a.avi", "mp4"})
        EXPECT_FALSE(IsVideoPath(path)) << path;
}

// Every table entry must appear in both texts: in the help as name plus value, and in the list as
// a tab-separated line.
TEST(CommandLine, HelpNamesEveryOptionAndKey)
{
    const std::string help = OptionHelp();
    const std::string list = OptionList();
    for (const OptionInfo& option : PlayerOptions()) {
        // Optional values are bracketed, so --sync is shown as "--sync [[HOST:]PORT]".
        const std::string value = option.valueOptional ? "[" + std::string(option.value) + "]" : option.value;
        // An option whose value text is empty is shown by its name alone.
        const std::string shown = *option.value ? std::string(option.name) + " " + value : option.name;
        // The leading space keeps a short name from matching only as the tail of a longer word.
        EXPECT_NE(help.find(" " + shown), std::string::npos) << shown;
        EXPECT_NE(list.find(std::string(option.name) + "\t"), std::string::npos) << option.name;
    }
    // Keys must sit two spaces in and be followed by a space, the help's key column layout.
    for (const KeyInfo& key : PlayerKeys())
        EXPECT_NE(help.find("  " + std::string(key.name) + " "), std::string::npos) << key.name;
    // These exact lines pin the list's format: name, value (bracketed if optional) and the
    // comma-separated modes, each ending in a newline.
    EXPECT_NE(list.find("--fps\tN\tcapture\n"), std::string::npos) << list;
    EXPECT_NE(list.find("--from\tS\tlauncher,play,dev,capture\n"), std::string::npos) << list;
    EXPECT_NE(list.find("--sync\t[[HOST:]PORT]\tdev\n"), std::string::npos) << list;
}

// Every option is refused, with one line, in the modes it does not belong
// to; the table decides, so this walks it.
TEST_F(CommandLineFiles, EveryOptionIsRefusedOutsideItsModes)
{
    // Never written: its name alone puts the parser in capture mode.
    const std::string video = folder + "/v.mp4";
    // A demo.lua makes the temporary folder a demo folder, which --dev requires.
    std::ofstream(folder + "/demo.lua") << "Render = {}";  // a demo folder for --dev
    struct Mode {
        OptionMode mode;
        // The arguments that select the mode; each option under test is appended after them.
        std::vector<const char*> args;  // what chooses the mode
    } modes[] = {
        {kLauncherMode, {}},
        {kPlayMode, {"--demo", readable.c_str()}},
        {kDevMode, {"--demo", folder.c_str(), "--dev"}},
        {kCaptureMode, {"--demo", readable.c_str(), "--capture", video.c_str()}},
        {kPrintMusicMode, {"--demo", readable.c_str(), "--print-music"}},
        {kExportWebMode, {"--export-web", readable.c_str(), "web"}},
    };
    // A value each option takes in every mode it belongs to.
    const std::map<std::string_view, const char*> values = {
        {"--fps", "30"}, {"--size", "64x64"}, {"--from", "1"}, {"--to", "2"}, {"--shard", "1/2"},
        {"--resource-budget", "64"}, {"--sync", "1338"}, {"--png-level", "9"}, {"--video-preset", "slow"},
        {"--preview-scale", "2"}};
    // Every option is tried in every mode, each time on a fresh parse.
    for (const Mode& m : modes) {
        for (const OptionInfo& option : PlayerOptions()) {
            const std::string_view name = option.name;
            // These options pick a mode, so appending one would change or repeat the mode under
            // test rather than test refusal.
            const bool choosesMode = name == "--demo" || name == "--dev" || name == "--capture" || name == "--print-music" ||
                                       name == "--export-web";
            // modes is a bit mask; options of the alone and join modes are left out of this walk.
            if (option.modes & (kAloneMode | kJoinMode) || choosesMode)
                continue;
            std::vector<const char*> args = m.args;
            args.push_back(option.name);
            // map::at throws for an option that takes a value but has no entry above, so a new
            // option without a value fails the test loudly.
            if (*option.value)
                args.push_back(values.at(name));
            CommandLineOptions parsed = Parse(args);
            const bool belongs = option.modes & m.mode;
            SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(m.mode));
            // These four may be refused even in their own mode, depending on the other arguments
            // (--png-level with the v.mp4 output, for instance), so only the refusal side is
            // checked for them.
            if (belongs && name != "--no-audio" && name != "--lossless" && name != "--overwrite" &&
                name != "--png-level") {
                EXPECT_NE(parsed.action, Action::Error) << parsed.error;
            }
            if (!belongs) {
                // Outside its modes an option must be refused by name, so the user sees which one
                // is out of place.
                EXPECT_EQ(parsed.action, Action::Error);
                EXPECT_NE(parsed.error.find(name), std::string::npos) << parsed.error;
            }
        }
    }
}

// An absolute path splits into its folder, with a trailing slash, and its file name; a relative
// one takes the working folder.
TEST(DemoLocation, FolderOfTheArchiveReplacesTheExecutablesFolder)
{
    DemoLocation absolute = DemoLocationOf("/srv/demos/party.qdb");
    EXPECT_EQ(absolute.folder, "/srv/demos/");
    EXPECT_EQ(absolute.archive, "party.qdb");

    // getcwd returns nullptr when the path does not fit, so the assert catches a working folder
    // longer than the buffer.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    DemoLocation relative = DemoLocationOf("party.qdb");
    EXPECT_EQ(relative.folder, std::string(cwd) + "/");
    EXPECT_EQ(relative.archive, "party.qdb");

    // A default location has no folder and names demo.qdb.
    EXPECT_TRUE(DemoLocation{}.folder.empty());
    EXPECT_EQ(DemoLocation{}.archive, "demo.qdb");
}

// --dev plays a folder in the window: never an archive, never a capture,
// so the overlay it draws cannot reach a captured frame.
TEST_F(CommandLineFiles, DevNeedsADemoFolderAndNoCapture)
{
    // A folder counts as a demo folder once it holds demo.lua.
    std::ofstream(folder + "/demo.lua") << "Render = {}";
    // --dev does not get its own action: it is play mode with the dev flag set, and --from still
    // applies.
    CommandLineOptions options = Parse({"--demo", folder.c_str(), "--dev", "--from", "2"});
    EXPECT_EQ(options.action, Action::PlayDemo) << options.error;
    EXPECT_TRUE(options.dev);
    EXPECT_EQ(options.from, 2);
    const std::string video = folder + "/out.mp4";
    const std::string exported = folder + "/web";
    // A folder holding demo.data, even an empty one, must be refused as the web export.
    std::filesystem::create_directory(exported);
    std::ofstream(exported + "/demo.data") << "";
    // --dev is refused without --demo, with an exported folder, with --capture, and with an
    // archive.
    const ErrorCase cases[] = {
        {{"--dev"}, "--dev needs --demo FOLDER"},
        {{"--demo", exported.c_str(), "--dev"}, "not the web export"},
        {{"--demo", folder.c_str(), "--dev", "--capture", video.c_str()}, "no --capture"},
        {{"--demo", readable.c_str(), "--dev"}, "not the archive"},
    };
    ExpectOneLineErrors(cases);
}

// --sync takes the editor's address, or none for its default; the next
// option is never taken for it.
TEST_F(CommandLineFiles, SyncTakesTheEditorsAddressWithDevOnly)
{
    std::ofstream(folder + "/demo.lua") << "Render = {}";
    const char* demo = folder.c_str();
    // An empty host and port 0 mean --sync was not given.
    struct Case {
        std::vector<const char*> args;
        const char* host;
        uint16_t port;
    } cases[] = {
        {{"--demo", demo, "--dev"}, "", 0},
        {{"--demo", demo, "--dev", "--sync"}, "127.0.0.1", 1338},
        {{"--demo", demo, "--sync", "--dev"}, "127.0.0.1", 1338},
        {{"--demo", demo, "--dev", "--sync", "1400"}, "127.0.0.1", 1400},
        {{"--demo", demo, "--dev", "--sync", "studio.local:65535"}, "studio.local", 65535},
        {{"--demo", demo, "--dev", "--sync", "[::1]:1338"}, "::1", 1338},
    };
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(options.action, Action::PlayDemo) << options.error;
        EXPECT_EQ(options.syncHost, c.host);
        EXPECT_EQ(options.syncPort, c.port);
    }
    // Refused: --sync without --dev, ports 0 and 65536, an empty port or host, a bare host name,
    // and a second --sync.
    const ErrorCase errors[] = {
        {{"--demo", demo, "--sync"}, "--sync needs --dev"},
        {{"--demo", readable.c_str(), "--sync", "1338"}, "--sync needs --dev"},
        {{"--demo", demo, "--dev", "--sync", "0"}, "'0' for --sync"},
        {{"--demo", demo, "--dev", "--sync", "65536"}, "'65536' for --sync"},
        {{"--demo", demo, "--dev", "--sync", "studio:"}, "'studio:' for --sync"},
        {{"--demo", demo, "--dev", "--sync", ":1338"}, "':1338' for --sync"},
        {{"--demo", demo, "--dev", "--sync", "studio"}, "'studio' for --sync"},
        {{"--demo", demo, "--dev", "--sync", "1", "--sync", "2"}, "--sync given more than once"},
    };
    ExpectOneLineErrors(errors);
}

// --preview-scale takes a half or a quarter, or full, in --dev alone: a
// capture never scales.
TEST_F(CommandLineFiles, PreviewScaleIsFullHalfOrQuarterWithDevOnly)
{
    std::ofstream(folder + "/demo.lua") << "Render = {}";
    const char* demo = folder.c_str();
    struct Case {
        std::vector<const char*> args;
        // Without the option the scale is 1, full size.
        int scale;
    } cases[] = {
        {{"--demo", demo, "--dev"}, 1},
        {{"--demo", demo, "--dev", "--preview-scale", "1"}, 1},
        {{"--demo", demo, "--dev", "--preview-scale", "2"}, 2},
        {{"--preview-scale", "4", "--demo", demo, "--dev"}, 4},
    };
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        SCOPED_TRACE(c.args.back());
        ASSERT_EQ(options.action, Action::PlayDemo) << options.error;
        EXPECT_EQ(options.previewScale, c.scale);
    }
    const std::string video = folder + "/v.mp4";
    // Only the exact integer texts "1", "2" and "4" pass; "2.0", "1/2" and an empty value are
    // refused by quoting them. A missing value has its own message.
    const ErrorCase errors[] = {
        {{"--demo", demo, "--dev", "--preview-scale", "3"}, "'3' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale", "0"}, "'0' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale", "8"}, "'8' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale", "2.0"}, "'2.0' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale", "1/2"}, "'1/2' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale", ""}, "'' for --preview-scale"},
        {{"--demo", demo, "--dev", "--preview-scale"}, "--preview-scale needs a value"},
        {{"--demo", demo, "--dev", "--preview-scale", "2", "--preview-scale", "2"}, "given more than once"},
        {{"--demo", readable.c_str(), "--preview-scale", "2"}, "--preview-scale needs --dev"},
        {{"--demo", readable.c_str(), "--capture", video.c_str(), "--preview-scale", "2"}, "--preview-scale needs --dev"},
        {{"--preview-scale", "2"}, "--preview-scale needs --dev"},
    };
    ExpectOneLineErrors(errors);
}
