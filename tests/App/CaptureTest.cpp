// The player binary's --capture end to end, on a demo made in the test: a
// screen-filling quad whose effect shows the scene time in red, the music
// spectrum's first value in green and the height on the screen in blue.
#include "App/Capture.h"
#include "App/CaptureRun.h"
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"
#include "Resource/AudioDecoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace {

std::string DemoScript(const std::string& ending)
{
    return "soundfile = 'tone.wav'\n"
           "Scene = {{name='quad', path='quad.MRZ'}}\n"
           "Process = {{scene='quad', scenetime={0, 2}, demotime={0, 2}}}\n"
           "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, " + ending + "}}}\n";
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override { WriteDemo("2"); }

    void WriteDemo(const std::string& ending)
    {
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", DemoScript(ending)});
        entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                         "gl_FragColor = vec4(time.x / 2.0, fft.x, st.y, 1.0);")});
        ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));
        ASSERT_TRUE(WriteToneFile(folder / "tone.wav", 2.5));
    }

    // The archive's entries as the loose files of a demo folder.
    void WriteDemoFolder(const std::string& dir, const ArchiveEntries& entries)
    {
        for (const auto& [name, bytes] : entries) {
            std::string path = name;
            std::replace(path.begin(), path.end(), '\\', '/');
            std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
            std::ofstream(dir + "/" + path, std::ios::binary) << bytes;
        }
    }

    // aster3 --demo party.qdb --capture OUT with the other arguments.
    CaptureRun Capture(const std::string& out, const std::string& arguments, const std::string& environment = "")
    {
        return RunAster("--demo " + (folder / "party.qdb") + " --capture " + out + " " + arguments, environment);
    }

    TempFolder folder;
};

}  // namespace

TEST(CaptureFrameCount, FramesBeforeTheEndOfTheSpan)
{
    struct Case {
        double from, to;
        int fps;
        int frames;
    } cases[] = {
        {0, 106, 60, 6360}, {1.1, 2.2, 60, 66},  // 66.00000000000001 frames long
        {0, 0.01, 60, 1},   {40, 40.01, 60, 1}, {0, 1.0 / 3, 3, 1}, {0.5, 0.6, 4, 1}, {2, 2, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureFrameCount(c.from, c.to, c.fps), c.frames) << c.from << ".." << c.to << " at " << c.fps;
}

TEST_F(CaptureTest, FramesShowTheDemoAtFixedStepsWithTheMusicsSpectrum)
{
    std::string frames = folder / "frames";
    CaptureRun run = Capture(frames, "--fps 10 --size 40x30 --to 2");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_NE(run.output.find("Load sound : tone.wav"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[ERR]"), std::string::npos) << run.output;

    std::vector<std::string> names = Listing(frames);
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "000000.png");
    EXPECT_EQ(names.back(), "000019.png");
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        Image image = ReadPng(frames + "/" + names[size_t(n)]);
        ASSERT_EQ(image.width, 40);
        ASSERT_EQ(image.height, 30);
        std::vector<int> top = PixelFromTop(image, 20, 0), bottom = PixelFromTop(image, 20, 29);
        EXPECT_NEAR(top[0], n / 20.0 * 255, 1.5);  // red: the time, n / 10 seconds
        // Green: silence up to 1 s (the analysis window ends at the frame's
        // time, so the frame at 1.0 still hears none), the half-scale tone after.
        EXPECT_NEAR(top[1], n <= 10 ? 0 : 127.5, 3);
        EXPECT_GT(top[2], 245);  // blue: the top row is the top of the screen
        EXPECT_LT(bottom[2], 10);
    }
}

// Live play's clock is the music's position, which stops at its end; the
// capture's frames hold that instant too, up to the capture's last frame.
TEST_F(CaptureTest, TimeStopsAtTheEndOfShorterMusicAsInLivePlay)
{
    ASSERT_TRUE(WriteToneFile(folder / "tone.wav", 1.0));
    std::string frames = folder / "frames";
    CaptureRun run = Capture(frames, "--fps 4 --size 16x16");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    std::vector<std::string> names = Listing(frames);
    ASSERT_EQ(names.size(), 8u);  // the demo's end time, 2 s
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const double time = std::min(n / 4.0, 1.0);
        EXPECT_NEAR(PixelFromTop(ReadPng(frames + "/" + names[size_t(n)]), 8, 0)[0], time / 2 * 255, 1.5);
    }
}

TEST_F(CaptureTest, SpanStartsAtFromAndTheSameCommandGivesTheSameBytes)
{
    for (const char* name : {"a", "b"}) {
        CaptureRun run = Capture(folder / name, "--fps 8 --size 32x32 --from 1.25 --to 1.5");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    std::vector<std::string> names = Listing(folder / "a");
    ASSERT_EQ(names.size(), 2u);  // 1.25 and 1.375
    EXPECT_NEAR(PixelFromTop(ReadPng(folder / "a/000000.png"), 0, 0)[0], 1.25 / 2 * 255, 1.5);
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(folder / ("a/" + name)), ReadWholeFile(folder / ("b/" + name))) << name;
}

// A capture --from 4 seeks the music where the decoder seeks exactly, and
// reads a module through from its start: either way its frames and its
// sound are those of a capture from 0 from its frame at 4 s on. The video
// keeps both without loss: its frames' checksums and its samples compare.
TEST_F(CaptureTest, CaptureFromLaterIsTheCaptureFromZeroCutThere)
{
    struct {
        const char* music;
        int format, rate, channels;
    } cases[] = {
        {"glide.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
        {"glide.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1},
        {"glide.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2},
        {"glide.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2},
        {"song.mod", 0, 0, 0},
    };
    constexpr int kFps = 10;
    constexpr double kFrom = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        if (c.format)
            ASSERT_TRUE(WriteGlideFile(folder / c.music, c.format, c.rate, c.channels, 5.5));
        else
            WriteTinyMod(folder / c.music, 6);
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", "soundfile = '" + std::string(c.music) + "'\n"
                                       "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                       "Process = {{scene='quad', scenetime={0, 6}, demotime={0, 6}}}\n"
                                       "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 6}}}\n"});
        entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                         "gl_FragColor = vec4(time.x / 6.0, fft.x, fft.z, 1.0);")});
        ASSERT_TRUE(WriteDemoArchive(folder / "seek.qdb", entries));
        auto capture = [&](const std::string& out, double from) {
            CaptureRun run = RunAster("--demo " + (folder / "seek.qdb") + " --capture " + (folder / out) +
                                      " --lossless --fps 10 --size 32x24 --to 5 --from " + std::to_string(from));
            EXPECT_EQ(run.exitCode, 0) << run.errors;
            const std::string frames = CommandOutput("ffmpeg -v error -i " + (folder / out) + " -map 0:v -f framemd5 -");
            std::vector<std::string> sums;
            std::istringstream lines(frames);
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && line[0] != '#')
                    sums.push_back(line.substr(line.rfind(',') + 1));
            CommandOutput("ffmpeg -v error -y -i " + (folder / out) + " -map 0:a -f s32le " + (folder / out) + ".raw");
            return std::pair(sums, ReadWholeFile(folder / out + ".raw"));
        };
        const auto [whole, wholeSound] = capture("whole.mkv", 0);
        const auto [later, laterSound] = capture("later.mkv", kFrom);
        ASSERT_EQ(whole.size(), 50u);
        ASSERT_EQ(later.size(), 10u);
        EXPECT_TRUE(std::equal(later.begin(), later.end(), whole.begin() + int(kFrom * kFps))) << "frames";
        const size_t skipped = size_t(kFrom * kMusicRate) * kMusicChannels * 4;
        ASSERT_EQ(wholeSound.size(), skipped + laterSound.size());
        EXPECT_TRUE(wholeSound.compare(skipped, laterSound.size(), laterSound) == 0) << "sound";
    }
}

TEST_F(CaptureTest, VideosCarryTheFramesAndTheSpansSound)
{
    struct Case {
        const char* name;
        const char* videoCodec;
        const char* soundCodec;
    } cases[] = {{"out.mp4", "h264", "aac"}, {"out.mkv", "h264", "flac"}, {"out.webm", "vp9", "opus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureRun run = Capture(folder / c.name, "--fps 10 --size 64x48 --from 0.5 --to 2");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        CaptureRun probe;
        FILE* pipe = popen(("ffprobe -v error -count_frames -show_entries "
                            "stream=codec_name,width,height,nb_read_frames,duration -of csv=p=0 " +
                            (folder / c.name)).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            probe.output += buffer;
        pclose(pipe);
        EXPECT_NE(probe.output.find(std::string(c.videoCodec) + ",64,48"), std::string::npos) << probe.output;
        EXPECT_NE(probe.output.find(",15"), std::string::npos) << probe.output;  // 15 frames
        EXPECT_NE(probe.output.find(c.soundCodec), std::string::npos) << probe.output;
    }
    // Only the finished videos are left: no temporary files beside them.
    EXPECT_EQ(Listing(folder / ""),
              (std::vector<std::string>{"out.mkv", "out.mp4", "out.webm", "party.qdb", "tone.wav"}));
}

// Each failure is one line on standard error and exit code 1, and leaves
// nothing under the video's name nor any temporary file.
TEST_F(CaptureTest, FailuresGiveOneLineAndLeaveNoVideo)
{
    std::string bin = folder / "bin";
    std::filesystem::create_directories(bin);
    auto fakeEncoder = [&](const std::string& name, const std::string& body) {
        std::filesystem::create_directories(bin + "/" + name);
        std::string path = bin + "/" + name + "/ffmpeg";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return "PATH=" + bin + "/" + name;
    };
    std::string refuses = fakeEncoder("refuses", "echo 'Unknown encoder libx264' >&2; exit 3");
    std::string breaks = fakeEncoder("breaks", "/usr/bin/head -c 1000 >/dev/null; echo 'Conversion failed!' >&2; exit 1");
    std::string noEncoder = "PATH=" + bin;  // an empty folder
    std::string file = folder / "tone.wav";
    std::string plainFile = bin + "/plain";  // without extension: it would name a frame folder
    WriteTextFile(plainFile, "not a folder");

    struct Case {
        std::string out;
        std::string environment;
        std::string arguments;
        const char* mentions;
    } cases[] = {
        {"v.mp4", noEncoder, "--to 1 --size 32x32", "ffmpeg"},
        {"v.mp4", refuses, "--to 1 --size 32x32", "Unknown encoder libx264"},
        {"v.mkv", breaks, "--to 1 --size 32x32", "Conversion failed!"},
        {file + "/v.mp4", "", "--to 1 --size 32x32", "v.mp4"},  // its folder is a file
        {plainFile, "", "--to 1 --size 32x32", "plain"},         // a file is no frame folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        std::string out = c.out[0] == '/' ? c.out : folder / c.out;
        CaptureRun run = Capture(out, c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.mentions), std::string::npos) << run.errors;
        EXPECT_EQ(Listing(folder / ""), (std::vector<std::string>{"bin", "party.qdb", "tone.wav"}));
    }
}

// The folder's scene lies in a subfolder and its music beside the folder,
// so the names joined with "\" and the music's second place both count.
TEST_F(CaptureTest, AFolderPlaysAsTheArchivePackedFromIt)
{
    ArchiveEntries entries = DemoScenes::Files();
    for (auto& entry : entries)
        entry.first = "scenes\\" + entry.first;
    std::string script = DemoScript("2");
    script.replace(script.find("quad.MRZ"), 8, "scenes\\\\quad.MRZ");
    entries.push_back({"demo.lua", script});
    entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                     "gl_FragColor = vec4(time.x / 2.0, fft.x, st.y, 1.0);")});
    WriteDemoFolder(folder / "party", entries);
    std::sort(entries.begin(), entries.end());
    ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));

    const std::string span = " --fps 5 --size 32x24 --to 2";
    CaptureRun packed = Capture(folder / "packed", span);
    CaptureRun loose = RunAster("--demo " + (folder / "party") + " --capture " + (folder / "loose") + span);
    ASSERT_EQ(packed.exitCode, 0) << packed.errors;
    ASSERT_EQ(loose.exitCode, 0) << loose.errors << loose.output;
    EXPECT_NE(loose.output.find("Load sound : ../tone.wav"), std::string::npos) << loose.output;
    std::vector<std::string> names = Listing(folder / "packed");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(Listing(folder / "loose"), names);
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(folder / ("loose/" + name)), ReadWholeFile(folder / ("packed/" + name))) << name;
}

TEST_F(CaptureTest, DemoWithoutEndTimeNeedsTo)
{
    WriteDemo("math.huge");  // the render entry never ends
    CaptureRun run = Capture(folder / "frames", "--size 32x32");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("--to"), std::string::npos) << run.errors;

    std::string script = "Render = {}\n";  // no entries: end time 0
    ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", {{"demo.lua", script}}));
    run = Capture(folder / "frames", "--size 32x32");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("--to"), std::string::npos) << run.errors;
    run = Capture(folder / "frames", "--size 32x32 --fps 4 --to 1");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Listing(folder / "frames").size(), 4u);
}

// What a capture refuses, with its exit code and the words of its line:
// usage errors before anything is rendered (2), run errors after (1).
TEST_F(CaptureTest, RefusalsOfStrictCapturesOutputsAndOldFrames)
{
    const std::string used = folder / "used";
    std::filesystem::create_directories(used);
    for (int n = 0; n < 10; ++n)
        WriteTextFile(used + "/00000" + std::to_string(n) + ".png", "old");
    WriteTextFile(used + "/notes.txt", "kept");
    ArchiveEntries broken = DemoScenes::Files();
    broken.push_back({"demo.lua", DemoScript("2")});
    broken.push_back({"show.fx", DemoScenes::Effect("", "gl_FragColor = no_such_value;")});
    ASSERT_TRUE(WriteDemoArchive(folder / "broken.qdb", broken));
    ASSERT_TRUE(WriteDemoArchive(folder / "silent.qdb", {{"demo.lua", "soundfile = 'gone.ogg'\n"}}));
    ASSERT_TRUE(WriteDemoArchive(folder / "typo.qdb", {{"demo.lua", "Render = {\n  { src = 'x' \n"}}));

    struct Case {
        std::string arguments;
        int exitCode;
        const char* says;  // empty: the capture succeeds
    } cases[] = {
        {"--demo " + (folder / "broken.qdb") + " --capture " + (folder / "a") + " --strict", 1, "--strict"},
        {"--demo " + (folder / "broken.qdb") + " --capture " + (folder / "b"), 0, ""},
        {"--demo " + (folder / "typo.qdb") + " --capture " + (folder / "c") + " --to 0.1 --strict", 1,
         "stopping at the first error: ERROR: demo.lua:3: '}' expected"},
        {"--demo " + (folder / "typo.qdb") + " --capture " + (folder / "d") + " --to 0.1", 0, ""},
        {"--demo " + (folder / "silent.qdb") + " --capture " + (folder / "v.mp4") + " --to 0.1", 1, "--no-audio"},
        {"--demo " + (folder / "silent.qdb") + " --capture " + (folder / "v.mp4") + " --to 0.1 --no-audio", 0, ""},
        {"--demo " + (folder / "party.qdb") + " --capture " + (folder / "x.avi"), 2, ".mp4, .mkv or .webm"},
        {"--demo " + (folder / "party.qdb") + " --capture " + (folder / "x.gif"), 2, ".mp4, .mkv or .webm"},
        {"--demo " + (folder / "party.qdb") + " --capture " + (folder / "x.PNG"), 2, ".mp4, .mkv or .webm"},
        // Other dotted names are folders of frames.
        {"--demo " + (folder / "party.qdb") + " --capture " + (folder / "cap-0.5") + " --to 0.1", 0, ""},
        {"--demo " + (folder / "party.qdb") + " --capture " + (folder / "take.from0") + " --to 0.1", 0, ""},
        {"--demo " + (folder / "party.qdb") + " --capture " + used + " --to 0.1", 1, "already holds 10 frames"},
        {"--demo " + (folder / "party.qdb") + " --capture " + used + " --to 0.1 --overwrite", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CaptureRun run = RunAster(c.arguments + " --size 32x32 --fps 30");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors << run.output;
        if (*c.says) {
            EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        }
    }
    // --overwrite left the capture's 3 frames and what is not a frame.
    EXPECT_EQ(Listing(used), (std::vector<std::string>{"000000.png", "000001.png", "000002.png", "notes.txt"}));
}
