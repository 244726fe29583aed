// scripts/capture-farm end to end with GNU parallel: shards on this
// machine's job slots, shards on a stand-in host reached through a fake ssh
// (the player, the archive and its music must go there and the frames come
// back), and shards that fail.
#include "App/CaptureRun.h"
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

const std::string kFarm = ASTER_TEST_DATA "/../../scripts/capture-farm";

// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

// A one-second demo whose quad shows the time in red, the spectrum in green
// and, in blue, the height on the screen times a sync track that ramps up
// over the second, with its music beside it.
class CaptureFarm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", "soundfile = 'tone.wav'\n"
                                       "Sync = {bpm = 60}\n"
                                       "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                       "Process = {{scene='quad', scenetime={0, 1}, demotime={0, 1}}}\n"
                                       "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 1}}}\n"});
        entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft; uniform vec4 shade;",
                                                         "gl_FragColor = vec4(time.x, fft.x, st.y * shade.x, 1.0);")});
        entries.push_back({"sync.rocket", "<sync><tracks><track name='shade'><key row='0' value='0.2' "
                                          "interpolation='1'/><key row='8' value='1'/></track></tracks></sync>"});
        std::filesystem::create_directories(folder / "demo");
        ASSERT_TRUE(WriteDemoArchive(folder / "demo/party.qdb", entries));
        ASSERT_TRUE(WriteToneFile(folder / "demo/tone.wav", 1.5));
    }

    // scripts/capture-farm demo/party.qdb OUT with the other arguments and
    // `player`.
    CaptureRun Farm(const std::string& out, const std::string& arguments, const std::string& environment = "")
    {
        return RunProgram(kFarm, (folder / "demo/party.qdb") + " " + (folder / out) + " " + arguments +
                                     " --player " + player + " --size 32x32 --fps 10",
                          environment);
    }

    // A host list naming one stand-in host: a fake ssh that runs every
    // command here, in folder/remote as its home, so the shards there find
    // only what the farm sent. PARALLEL_SSH must name folder/fake-ssh.
    std::string FakeHost()
    {
        std::string remote = folder / "remote";
        std::filesystem::create_directories(remote);
        WriteScript(folder / "fake-ssh", "while [ $# -gt 0 ]; do\n"
                                         "  case $1 in -o|-p|-l|-i|-S|-F) shift 2 ;; -*) shift ;; *) break ;; esac\n"
                                         "done\n"
                                         "shift\n"  // the host
                                         "[ \"${1:-}\" = -- ] && shift\n"
                                         "cd " + remote + " && HOME=" + remote + " exec bash -c \"$*\"\n");
        std::ofstream(folder / "hosts") << "2/render1\n";
        return folder / "hosts";
    }

    TempFolder folder;
    // The player of this build, wherever its folder is: the farm's own
    // default is build/ beside the sources.
    std::string player = ASTER_BINARY_DIR "/aster3";
};

}  // namespace

TEST_F(CaptureFarm, TwoLocalShardsMakeTheVideo)
{
    CaptureRun run = Farm("v.mkv", "--shards 2");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_NE(run.output.find("Joined 2 shards, 10 frames"), std::string::npos) << run.output;
    std::string video = folder / "v.mkv";
    std::string probe =
        CommandOutput("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
                      "-of csv=p=0 " + video) +
        CommandOutput("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + video);
    EXPECT_EQ(probe, "10\nh264\nflac\n");
    // The parts are gone once joined.
    EXPECT_EQ(Listing(folder / ""), (std::vector<std::string>{"demo", "v.mkv"}));
}

// The fake ssh runs every command here, in a home of its own: the shards
// there find only what the farm sent, and their frames must come back. SHELL
// is empty, as for a service account or a CI runner.
TEST_F(CaptureFarm, ShardsOnAnotherHostGetTheirInputsAndSendTheirFramesBack)
{
    const std::string remote = folder / "remote";
    CaptureRun run = Farm("frames", "--shards 3 --hosts " + FakeHost(), "SHELL= PARALLEL_SSH=" + (folder / "fake-ssh"));
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    run = RunAster("--demo " + (folder / "demo/party.qdb") + " --capture " + (folder / "one") +
                   " --size 32x32 --fps 10");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    std::vector<std::string> names = Listing(folder / "one");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(Listing(folder / "frames"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(folder / ("frames/" + name)), ReadWholeFile(folder / ("one/" + name))) << name;
    // The sync track came along in the archive: at the top, blue is its value.
    EXPECT_NEAR(PixelFromTop(ReadPng(folder / "frames/000000.png"), 16, 0)[2], 0.2 * 255, 8);
    EXPECT_NEAR(PixelFromTop(ReadPng(folder / "frames/000009.png"), 16, 0)[2], 0.92 * 255, 8);
    EXPECT_TRUE(Listing(remote).empty());  // the farm cleaned up after itself
}

// The player is replaced by a wrapper that fails shard 2 while the file
// "fail" exists, and removes that file on failing when it says "once".
TEST_F(CaptureFarm, AFailedShardIsTriedAgainAndAMissingOneFailsTheJoin)
{
    std::string fail = folder / "fail";
    WriteScript(folder / "flaky", "for a; do\n"
                                  "  if [ \"$a\" = 2/2 ] && [ -e " + fail + " ]; then\n"
                                  "    ! grep -q once " + fail + " || rm " + fail + "\n"
                                  "    echo 'aster3: disk on fire' >&2; exit 1\n"
                                  "  fi\n"
                                  "done\n"
                                  "exec " ASTER_BINARY_DIR "/aster3 \"$@\"\n");
    std::ofstream(fail) << "once\n";
    player = folder / "flaky";
    CaptureRun run = Farm("v.mkv", "--shards 2 --tries 2");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(fail));
    EXPECT_TRUE(std::filesystem::exists(folder / "v.mkv"));

    std::filesystem::remove(folder / "v.mkv");
    std::ofstream(fail) << "always\n";
    run = Farm("v.mkv", "--shards 2 --tries 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("shard 2 of 2 failed: aster3: disk on fire"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("missing frames 5 to 9 (shard 2 of 2)"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "v.mkv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "v.mkv.shard1of2.mp4"));  // kept for a rerun of shard 2
}

// The player is replaced by a wrapper that notes the arguments of each
// shard it runs: every shard gets the budget, and a budget that is no
// number, or an option the player does not take for a capture, stops the
// farm before any shard runs.
TEST_F(CaptureFarm, TheResourceBudgetGoesToEveryShard)
{
    std::string noted = folder / "arguments";
    WriteScript(folder / "noting", "case \"$*\" in *--shard*) echo \"$*\" >>" + noted + " ;; esac\n"
                                   "exec " ASTER_BINARY_DIR "/aster3 \"$@\"\n");
    player = folder / "noting";
    CaptureRun run = Farm("frames", "--shards 2 --resource-budget 64");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string arguments = ReadWholeFile(noted);
    std::istringstream lines(arguments);
    int shards = 0;
    for (std::string line; std::getline(lines, line); ++shards)
        EXPECT_NE(line.find(" --resource-budget 64"), std::string::npos) << line;
    EXPECT_EQ(shards, 2);

    for (const char* bad : {"0", "64k", "-1", "''"}) {
        run = Farm("frames2", std::string("--shards 2 --resource-budget ") + bad);
        EXPECT_EQ(run.exitCode, 1) << bad;
        EXPECT_NE(run.errors.find("--resource-budget needs a number of MiB"), std::string::npos) << bad << run.errors;
    }
    for (const char* other : {"--fullscreen", "--shard 1/2", "--frobnicate"}) {
        run = Farm("frames2", std::string("--shards 2 ") + other);
        EXPECT_EQ(run.exitCode, 2) << other;
        EXPECT_NE(run.errors.find("capture-farm DEMO OUT"), std::string::npos) << other << run.errors;
    }
    EXPECT_EQ(ReadWholeFile(noted), arguments);  // no shard ran
}

// The farm sends a host the music the player itself would open, never a
// path read from the log (where a demo's script prints too), and refuses
// music that leads outside the demo's folder. The demo lies two folders
// down and the farm works two folders down elsewhere, so a forged
// "../../secret" would be read from beside them and written outside both.
TEST_F(CaptureFarm, StagesOnlyMusicThatLiesInsideTheDemosFolder)
{
    const std::string hosts = FakeHost();
    std::filesystem::create_directories(folder / "a/demo");
    std::filesystem::create_directories(folder / "t/u");
    std::ofstream(folder / "secret") << "password";
    std::filesystem::create_symlink(folder / "secret", folder / "a/demo/linked.wav");
    struct {
        const char* name;
        const char* lines;  // before the demo's declarations
        int exitCode;
        const char* said;   // on standard error; nullptr: nothing in particular
    } cases[] = {
        {"a forged log line", "print('\\n[INF] Load sound : ../../secret')\n", 0, nullptr},
        {"music linked from outside", "soundfile = 'linked.wav'\n", 1,
         "capture-farm: cannot find the music of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", std::string(c.lines) +
                                           "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                           "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 1}}}\n"});
        entries.push_back({"show.fx", DemoScenes::Effect("", "gl_FragColor = vec4(st, 0.0, 1.0);")});
        ASSERT_TRUE(WriteDemoArchive(folder / "a/demo/party.qdb", entries));
        CaptureRun run = RunProgram(kFarm, (folder / "a/demo/party.qdb") + " " + (folder / "frames") + " --shards 2 --hosts " +
                                               hosts + " --player " + player + " --size 16x16 --fps 10",
                                    "TMPDIR=" + (folder / "t/u") + " SHELL= PARALLEL_SSH=" + (folder / "fake-ssh"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        if (c.said) {
            EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("leads outside the demo's folder"), std::string::npos) << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        }
        EXPECT_EQ(Listing(folder / "t/u"), std::vector<std::string>{});
        EXPECT_EQ(Listing(folder / "remote"), std::vector<std::string>{});
        EXPECT_EQ(ReadWholeFile(folder / "secret"), "password");
        std::filesystem::remove_all(folder / "frames");
    }
}
