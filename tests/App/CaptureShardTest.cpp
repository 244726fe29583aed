// Captures split into shards (--shard K/N) and the join of their video parts
// (--join): the frame ranges and records that tie the shards together, and
// the player binary end to end, against one run of the same capture.
#include "App/CaptureRun.h"
#include "App/CaptureShard.h"
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ShardFrames, ContiguousRangesOfNearlyEqualSizeCoverTheSpan)
{
    struct Case {
        int total, shards;
    } cases[] = {{20, 3}, {20, 1}, {7, 7}, {100, 8}, {2'000'000'000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " in " + std::to_string(c.shards));
        int next = 0;
        for (int shard = 1; shard <= c.shards; ++shard) {
            FrameRange frames = ShardFrames(c.total, shard, c.shards);
            EXPECT_EQ(frames.first, next);
            EXPECT_GE(frames.end - frames.first, c.total / c.shards);
            EXPECT_LE(frames.end - frames.first, c.total / c.shards + 1);
            next = frames.end;
        }
        EXPECT_EQ(next, c.total);
    }
    EXPECT_EQ(ShardFrames(20, 2, 3).first, 6);
    EXPECT_EQ(ShardFrames(20, 2, 3).end, 13);
}

TEST(ShardRecord, ReadsBackWhatItWritesAndRefusesOtherText)
{
    ShardRecord record{2, 3, {6, 13}, 20, 10, "h264", "demo a b.qdb, 64x48 from 0 to 2 s, with sound"};
    std::string text = FormatShardRecord(record);
    ShardRecord read;
    ASSERT_TRUE(ParseShardRecord(text, read)) << text;
    EXPECT_EQ(FormatShardRecord(read), text);
    EXPECT_EQ(read.capture, record.capture);

    for (const char* bad : {"", "shard 2/3", "encoder=Lavf59",
                            "shard 4/3 frames 6-13 of 20 at 10 fps h264; x",   // shard beyond the count
                            "shard 2/3 frames 6-14 of 20 at 10 fps h264; x",   // not shard 2's frames
                            "shard 1/3 frames 0-0 of 2 at 10 fps h264; x",     // more shards than frames
                            "shard 2/3 frames 6-13 of 20 at 0 fps h264; x"})
        EXPECT_FALSE(ParseShardRecord(bad, read)) << bad;
}

TEST(CheckShardsComplete, NamesTheMissingFramesAndPartsOfOtherCaptures)
{
    auto part = [](int shard, const std::string& capture = "demo d.qdb") {
        return ShardPart{"p" + std::to_string(shard), {shard, 3, ShardFrames(20, shard, 3), 20, 10, "h264", capture}};
    };
    struct Case {
        std::vector<ShardPart> parts;
        const char* mentions;  // nullptr: complete
    } cases[] = {
        {{part(3), part(1), part(2)}, nullptr},
        {{part(1), part(3)}, "missing frames 6 to 12 (shard 2 of 3) of 20 frames"},
        {{part(2)}, "frames 0 to 5 (shard 1 of 3), frames 13 to 19 (shard 3 of 3)"},
        {{part(1), part(2), part(2), part(3)}, "both shard 2 of 3"},
        {{part(1), part(2, "demo e.qdb"), part(3)}, "p2 is shard 2 of 3 of another capture than p1"},
    };
    for (Case& c : cases) {
        std::string error;
        bool complete = CheckShardsComplete(c.parts, error);
        SCOPED_TRACE(c.mentions ? c.mentions : "complete");
        EXPECT_EQ(complete, c.mentions == nullptr) << error;
        if (c.mentions)
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        else
            EXPECT_EQ(c.parts[0].path + c.parts[1].path + c.parts[2].path, "p1p2p3");  // in shard order
    }
}

// A record may claim any number of shards: what is said of the missing
// ones stays a few names and a count.
TEST(CheckShardsComplete, ACountPastThePartsGivenIsOneShortLine)
{
    const int shards = 2000000000;
    std::vector<ShardPart> parts = {{"p2", {2, shards, ShardFrames(shards, 2, shards), shards, 10, "h264", "d"}},
                                    {"p5", {5, shards, ShardFrames(shards, 5, shards), shards, 10, "h264", "d"}}};
    std::string error;
    EXPECT_FALSE(CheckShardsComplete(parts, error));
    EXPECT_EQ(error, "missing frames 0 to 0 (shard 1 of 2000000000), frames 2 to 2 (shard 3 of 2000000000), "
                     "frames 3 to 3 (shard 4 of 2000000000), frames 5 to 5 (shard 6 of 2000000000), "
                     "frames 6 to 6 (shard 7 of 2000000000), frames 7 to 7 (shard 8 of 2000000000), "
                     "frames 8 to 8 (shard 9 of 2000000000), frames 9 to 9 (shard 10 of 2000000000) "
                     "and 1999999990 more shards of 2000000000 frames");
}

namespace {

// A demo of two seconds whose quad shows the scene time in red and the
// music's spectrum in green. Its only process ends at 1 s: later frames
// show the scene as that process's last update left it, so a shard that
// starts after it depends on what the frames before it did.
class ShardedCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", "soundfile = 'tone.wav'\n"
                                       "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                       "Process = {{scene='quad', scenetime={0, 1}, demotime={0, 1}}}\n"
                                       "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 2}}}\n"});
        entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                         "gl_FragColor = vec4(time.x / 2.0, fft.x, st.y, 1.0);")});
        ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));
        ASSERT_TRUE(WriteToneFile(folder / "tone.wav", 2.5));
    }

    // aster3 --demo party.qdb --capture OUT with the other arguments.
    CaptureRun Capture(const std::string& out, const std::string& arguments)
    {
        return RunAster("--demo " + (folder / "party.qdb") + " --capture " + (folder / out) + " " + arguments);
    }

    // Captures OUT in `shards` shards with the other arguments.
    void CaptureShards(const std::string& out, int shards, const std::string& arguments)
    {
        for (int shard = 1; shard <= shards; ++shard) {
            std::string which = std::to_string(shard) + "/" + std::to_string(shards);
            CaptureRun run = Capture(out, arguments + " --shard " + which);
            ASSERT_EQ(run.exitCode, 0) << which << ": " << run.errors;
        }
    }

    // aster3 --join OUT with the named files of the folder.
    CaptureRun Join(const std::string& out, const std::vector<std::string>& parts)
    {
        std::string arguments = "--join '" + (folder / out) + "'";
        for (const std::string& part : parts)
            arguments += " '" + (folder / part) + "'";
        return RunAster(arguments);
    }

    // The video's streams as ffprobe counts them, and checksums of the
    // sound's packets and of the decoded frames.
    std::string Describe(const std::string& video)
    {
        std::string path = folder / video;
        return CommandOutput("ffprobe -v error -count_frames -show_entries stream=codec_name,width,height,"
                             "nb_read_frames,duration,sample_rate,channels:format=duration -of csv=p=0 " + path) +
               CommandOutput("ffmpeg -v error -i " + path + " -map 0:a -c copy -f md5 -") +
               CommandOutput("ffmpeg -v error -i " + path + " -map 0:v -f md5 -");
    }

    TempFolder folder;
};

}  // namespace

TEST_F(ShardedCapture, PngShardsFillTheFolderOfOneRunByteForByte)
{
    CaptureRun run = Capture("whole", "--fps 10 --size 32x24");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    CaptureShards("shards", 3, "--fps 10 --size 32x24");  // frames 0-5, 6-12, 13-19

    std::vector<std::string> names = Listing(folder / "whole");
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(Listing(folder / "shards"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(folder / ("shards/" + name)), ReadWholeFile(folder / ("whole/" + name))) << name;
    // The third shard starts after the process ended: it shows its last pose.
    EXPECT_NEAR(PixelFromTop(ReadPng(folder / "shards/000019.png"), 0, 0)[0], 0.9 / 2 * 255, 1.5);
}

TEST_F(ShardedCapture, VideoJoinedFromThreeShardsIsWhatOneRunMakes)
{
    for (const char* video : {"v.mp4", "v.webm"}) {
        SCOPED_TRACE(video);
        const std::string one = std::string("one.") + (video + 2);
        const std::string settings = "--fps 10 --size 64x48 --from 0.5 --lossless";
        CaptureRun run = Capture(one, settings);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        CaptureShards(video, 3, settings);  // 15 frames: 0-4, 5-9, 10-14
        const std::string shard = std::string(video) + ".shard";
        CaptureRun join = Join(video, {shard + "3of3.mp4", shard + "1of3.mp4", shard + "2of3.mp4"});
        ASSERT_EQ(join.exitCode, 0) << join.errors;

        std::string joined = Describe(video);
        EXPECT_NE(joined.find(",64,48,"), std::string::npos) << joined;
        EXPECT_NE(joined.find(",15\n"), std::string::npos) << joined;  // frames
        EXPECT_EQ(joined, Describe(one));
    }
    // The join leaves its parts and no temporary file.
    EXPECT_EQ(Listing(folder / ""),
              (std::vector<std::string>{"one.mp4", "one.webm", "party.qdb", "tone.wav", "v.mp4", "v.mp4.shard1of3.mp4",
                                        "v.mp4.shard2of3.mp4", "v.mp4.shard3of3.mp4", "v.webm",
                                        "v.webm.shard1of3.mp4", "v.webm.shard2of3.mp4", "v.webm.shard3of3.mp4"}));
}

// Each refusal is one line on standard error and exit code 1, and leaves
// no video nor any temporary file.
TEST_F(ShardedCapture, JoinRefusesMissingAndForeignParts)
{
    CaptureShards("v.mkv", 3, "--fps 10 --size 32x32 --to 1");  // 10 frames: 0-2, 3-5, 6-9
    CaptureShards("w.mkv", 2, "--fps 10 --size 32x32 --to 1");
    std::string noise = folder / "noise.mkv";
    std::ofstream(noise) << "not a video";
    // A line break in a name would add a line of its own to ffmpeg's list.
    std::filesystem::copy_file(folder / "w.mkv.shard1of2.mp4", folder / "odd\nname.mp4");
    struct Case {
        const char* out;
        std::vector<std::string> parts;
        const char* mentions;
    } cases[] = {
        {"v.mkv", {"v.mkv.shard1of3.mp4", "v.mkv.shard3of3.mp4"}, "missing frames 3 to 5 (shard 2 of 3)"},
        {"v.mkv", {"v.mkv.shard1of3.mp4", "v.mkv.shard2of3.mp4", "w.mkv.shard2of2.mp4"}, "another capture"},
        {"v.webm", {"v.mkv.shard1of3.mp4", "v.mkv.shard2of3.mp4", "v.mkv.shard3of3.mp4"}, ".mp4 or .mkv"},
        {"v.mkv", {"v.mkv.shard1of3.mp4", "tone.wav"}, "tone.wav is no part"},
        {"v.mkv", {"noise.mkv"}, "cannot read the part"},
        {"w.mkv", {"odd\nname.mp4", "w.mkv.shard2of2.mp4"}, "odd\\x0aname.mp4: a name with a control character"},
        {"w\n.mkv", {"w.mkv.shard1of2.mp4", "w.mkv.shard2of2.mp4"}, "w\\x0a.mkv: a name with a control"},
    };
    const std::vector<std::string> before = Listing(folder / "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        CaptureRun run = Join(c.out, c.parts);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.mentions), std::string::npos) << run.errors;
        EXPECT_EQ(Listing(folder / ""), before);
    }
}

TEST_F(ShardedCapture, ShardsRefuseWhatWouldNotMatchTheOtherShards)
{
    CaptureRun run = Capture("f", "--fps 10 --size 32x32 --shard 2/21");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot split 20 frames into 21 shards"), std::string::npos) << run.errors;

    std::filesystem::remove(folder / "tone.wav");
    run = Capture("f", "--fps 10 --size 32x32 --shard 1/2");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("tone.wav"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "f/000000.png"));
}
