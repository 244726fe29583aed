// The player binary end to end: usage errors, and a demo archive with music
// played with --demo from its start to its end time.
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct PlayerRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string output;
};

PlayerRun RunPlayer(const std::string& arguments)
{
    PlayerRun run;
    FILE* pipe = popen(arguments.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    int status = pclose(pipe);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

const char* kDemoScript = R"(
    soundfile = 'sine.wav'
    Buffer = {{name='buf', color='RGBA8', depth='D24', width=128, height=128}}
    Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}}
    Process = {{scene='quad', demotime={0, 1.5}}, {scene='tri', scenetime={0, 1}, demotime={0, 1.5}}}
    Render = {
        {src='clear', target={'buf'}, demotime={0, 1.5}, vec4={color='1,0,0,1', flag='1,1,0,0'}},
        {src='tri', target={'buf'}, shader='flat', demotime={0, 1.5}, vec4={paint='0,0,1,1'}},
        {src='quad', target={'screen'}, shader='post', demotime={0, 1.5}, tex={src='buf'}},
    }
)";

}  // namespace

// A usage error ends the player with code 2 and one line on the error
// stream, before any window could open: no display is needed.
TEST(EndToEnd, UsageErrorsExitWithCode2)
{
    for (const char* args : {"--bogus", "--demo /nonexistent/x.qdb"}) {
        PlayerRun run = RunPlayer(std::string("env -u DISPLAY " ASTER_BINARY_DIR "/aster3 ") + args + " 2>&1");
        SCOPED_TRACE(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

TEST(EndToEnd, DemoPlaysFromStartToEndTimeAndExitsZero)
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display (run the tests with scripts/test)";
    TempFolder folder;
    ArchiveEntries entries = DemoScenes::Files();
    entries.push_back({"demo.lua", kDemoScript});
    entries.push_back({"flat.fx", DemoScenes::Effect("uniform vec4 paint;", "gl_FragColor = paint;")});
    entries.push_back({"post.fx", DemoScenes::Effect("uniform sampler2D src; uniform sampler2D src_depth;",
                                                     "gl_FragColor = texture2D(src, st) * texture2D(src_depth, st).r;")});
    ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));
    ASSERT_TRUE(WriteSineFile(folder / "sine.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, 440));

    // Run from elsewhere: the archive's folder must stand in for the program's.
    // Nothing presses Escape, so exit code 0 means the demo reached its end time.
    PlayerRun run = RunPlayer("cd / && SDL_AUDIODRIVER=dummy timeout 60 " ASTER_BINARY_DIR "/aster3 --demo " +
                        (folder / "party.qdb") + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Load sound : sine.wav"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[ERR]"), std::string::npos) << run.output;
}

// With --strict the first error line ends play, with code 1 and a line on
// standard error saying why, where the demo would otherwise play on.
TEST(EndToEnd, StrictPlayEndsAtTheFirstError)
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display (run the tests with scripts/test)";
    TempFolder folder;
    ArchiveEntries entries = DemoScenes::Files();
    entries.push_back({"demo.lua", "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                   "Process = {{scene='quad', demotime={0, 60}}}\n"
                                   "Render = {{src='quad', target={'screen'}, shader='bad', demotime={0, 60}}}\n"});
    entries.push_back({"bad.fx", DemoScenes::Effect("", "gl_FragColor = no_such_value;")});
    ASSERT_TRUE(WriteDemoArchive(folder / "bad.qdb", entries));
    PlayerRun run = RunPlayer("SDL_AUDIODRIVER=dummy timeout 60 " ASTER_BINARY_DIR "/aster3 --strict --demo " +
                              (folder / "bad.qdb") + " 2>&1 >/dev/null");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("aster3: --strict: stopping at the first error: "), std::string::npos) << run.output;
}
