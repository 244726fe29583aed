// aster3 --export-web end to end: an export played by the player (a folder
// holding the data file plays from its records, without scripts) gives the
// frames of the demo it came from, its music carried as browsers play it,
// beside the web player's files; what fails at load is reported at export,
// and ends it under --strict. The page itself is tested in a browser by
// tests/Web.
#include "App/CaptureRun.h"
#include "Demo/DemoScenes.h"
#include "Demo/MusicTestFiles.h"
#include "Resource/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kWebPlayerFiles[] = {"index.html", "page.js", "player.js", "player.wasm"};

// The export copies the web player from web/ beside the executable, which
// scripts/build-web builds apart from the native player. So these tests run
// the player linked into a folder of their own, beside a web/ folder of
// stand-in files (all of them, or the first `files`).
class Exporter {
public:
    explicit Exporter(size_t files = std::size(kWebPlayerFiles))
    {
        std::error_code error;
        std::filesystem::create_hard_link(ASTER_BINARY_DIR "/aster3", folder / "aster3", error);
        if (error)
            std::filesystem::copy_file(ASTER_BINARY_DIR "/aster3", folder / "aster3");
        std::filesystem::create_directory(folder / "web");
        for (size_t i = 0; i < files; ++i)
            std::ofstream(folder / ("web/" + std::string(kWebPlayerFiles[i]))) << "stand-in " << kWebPlayerFiles[i];
    }
    CaptureRun Run(const std::string& arguments) const { return RunProgram(folder / "aster3", arguments); }

private:
    TempFolder folder;
};

// Captures demo (an archive or an export folder) into a fresh folder of
// PNG frames and returns its path.
std::string CaptureFrames(const std::string& demo, const std::string& out, const std::string& arguments)
{
    CaptureRun run = RunAster("--demo " + demo + " --capture " + out + " --strict " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return out;
}

void ExpectSameFrames(const std::string& a, const std::string& b)
{
    const std::vector<std::string> names = Listing(a);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(Listing(b), names);
    for (const std::string& name : names)
        EXPECT_TRUE(ReadWholeFile(a + "/" + name) == ReadWholeFile(b + "/" + name)) << name;
}

}  // namespace

// The music's samples reach the frames through "fft": a copied WAV and a
// module decoded to WAV give the frames of the demo played from its archive.
TEST(WebExport, ExportPlaysTheFramesOfItsArchive)
{
    struct Case {
        const char* music;
        const char* exported;
    } cases[] = {
        {"tone.wav", "music.wav"},
        {"song.mod", "music.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        TempFolder folder;
        if (std::string(c.music) == "song.mod")
            WriteTinyMod(folder / c.music, 6);
        else
            ASSERT_TRUE(WriteToneFile(folder / c.music, 3));
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", "soundfile = '" + std::string(c.music) + "'\n"
                                       "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                       "Process = {{scene='quad', scenetime={0, 3}, demotime={0, 3}}}\n"
                                       "Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 3}}}\n"});
        entries.push_back({"show.fx", DemoScenes::Effect("uniform vec4 time; uniform vec4 fft;",
                                                         "gl_FragColor = vec4(time.x / 3.0, fft.x, fft.z, 1.0);")});
        ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));

        CaptureRun run = Exporter().Run("--export-web " + (folder / "party.qdb") + " " + (folder / "web") + " --strict");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(Listing(folder / "web"), (std::vector<std::string>{"demo.data", "index.html", c.exported, "page.js",
                                                                     "player.js", "player.wasm"}));
        EXPECT_EQ(ReadWholeFile(folder / "web/player.wasm"), "stand-in player.wasm");
        if (std::string(c.music) == "tone.wav") {
            EXPECT_TRUE(ReadWholeFile(folder / "web/music.wav") == ReadWholeFile(folder / c.music));
        }
        CaptureRun music = RunAster("--print-music --demo " + (folder / "web"));
        EXPECT_EQ(music.exitCode, 0) << music.errors;
        EXPECT_EQ(music.output, std::string(c.exported) + "\n");
        const std::string arguments = "--fps 8 --size 32x24";
        ExpectSameFrames(CaptureFrames(folder / "party.qdb", folder / "a", arguments),
                         CaptureFrames(folder / "web", folder / "b", arguments));
    }
}

// Without the web player (scripts/build-web not run, or stopped half way)
// there is nothing for a browser to run: one line says what to run, before
// the demo is loaded or anything is written.
TEST(WebExport, MissingWebPlayerNamesTheScriptThatBuildsIt)
{
    struct Case {
        size_t files;
        const char* missing;
    } cases[] = {
        {0, "web/index.html"},
        {3, "web/player.wasm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        TempFolder folder;
        ArchiveEntries entries = DemoScenes::Files();
        entries.push_back({"demo.lua", "Scene = {{name='quad', path='quad.MRZ'}}\n"});
        ASSERT_TRUE(WriteDemoArchive(folder / "party.qdb", entries));

        CaptureRun run = Exporter(c.files).Run("--export-web " + (folder / "party.qdb") + " " + (folder / "web"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(std::string(c.missing) + "): run scripts/build-web"), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(folder / "web"));
    }
}

TEST(WebExport, BrokenEffectIsReportedAtExport)
{
    TempFolder folder;
    ArchiveEntries entries = DemoScenes::Files();
    entries.push_back({"demo.lua", "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                   "Process = {{scene='quad', demotime={0, 1}}}\n"
                                   "Render = {{src='quad', target={'screen'}, shader='bad', demotime={0, 1}}}\n"});
    entries.push_back({"bad.fx", DemoScenes::FlatEffect(" + nothing")});
    ASSERT_TRUE(WriteDemoArchive(folder / "bad.qdb", entries));

    const Exporter exporter;
    CaptureRun strict = exporter.Run("--export-web " + (folder / "bad.qdb") + " " + (folder / "strict") + " --strict");
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.errors.find("--strict: stopping at the first error"), std::string::npos) << strict.errors;
    EXPECT_NE(strict.errors.find("bad.fx:4: error"), std::string::npos) << strict.errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "strict/demo.data"));

    CaptureRun lenient = exporter.Run("--export-web " + (folder / "bad.qdb") + " " + (folder / "web"));
    EXPECT_EQ(lenient.exitCode, 0) << lenient.errors;
    EXPECT_NE(lenient.output.find("bad.fx:4: error"), std::string::npos) << lenient.output;
}

// The sample demo, with its materials' effects and textures and its tracker
// module, plays the same from its export, frame for frame.
TEST(WebExport, SampleDemoPlaysTheSameFromItsExport)
{
    const std::string demo = ASTER_BINARY_DIR "/demo.qdb";
    if (!std::filesystem::exists(demo))
        GTEST_SKIP() << "no build/demo.qdb: the sample demo is built once scripts/fetch-assets has run";
    TempFolder folder;
    CaptureRun run = Exporter().Run("--export-web " + demo + " " + (folder / "web") + " --strict");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string arguments = "--fps 1 --size 192x108";
    ExpectSameFrames(CaptureFrames(demo, folder / "a", arguments), CaptureFrames(folder / "web", folder / "b", arguments));
}

// Desktop GLSL 1.20 converts an int to a float where GLSL ES 3.00 does not:
// the export names the effect file's line and writes nothing.
TEST(WebExport, EffectThatWebGLCannotCompileIsReportedWithItsLine)
{
    if (CommandOutput("command -v glslangValidator").empty())
        GTEST_SKIP() << "no glslangValidator (glslang-tools)";
    TempFolder folder;
    ArchiveEntries entries = DemoScenes::Files();
    entries.push_back({"demo.lua", "Scene = {{name='quad', path='quad.MRZ'}}\n"
                                   "Process = {{scene='quad', demotime={0, 1}}}\n"
                                   "Render = {{src='quad', target={'screen'}, shader='es', demotime={0, 1}}}\n"});
    entries.push_back({"es.fx", DemoScenes::Effect("uniform vec4 paint;", "float level = 1; gl_FragColor = paint * level;")});
    ASSERT_TRUE(WriteDemoArchive(folder / "es.qdb", entries));

    CaptureRun run = Exporter().Run("--export-web " + (folder / "es.qdb") + " " + (folder / "web"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("[ERR] es.fx:4: GLSL ES 3.00: '=' :  cannot convert from ' const int'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("do not all compile as WebGL2"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "web/demo.data"));
}

// The worked examples of docs/making-demos.md, the first with its music an
// Ogg Vorbis file (copied as it is), the second with a beat grid and sync
// tracks (carried in the records), pass the shader check unchanged and play
// the same from their exports.
TEST(WebExport, ManualsExamplesPlayTheSameFromTheirExports)
{
    if (!std::filesystem::exists(ASTER_BINARY_DIR "/mrzconv") || !std::filesystem::exists(ASTER_BINARY_DIR "/qdbpack"))
        GTEST_SKIP() << "mrzconv and qdbpack are not built";
    for (const std::string example : {"", "sync"}) {
        SCOPED_TRACE(example);
        TempFolder folder;
        CaptureRun made = RunProgram("sh", ASTER_TEST_DATA "/../../docs/example/" + example + "/make.sh " +
                                               ASTER_BINARY_DIR " " + (folder / "example"));
        ASSERT_EQ(made.exitCode, 0) << made.errors;
        const std::string demo = folder / "example/files";
        CaptureRun run = Exporter().Run("--export-web " + demo + " " + (folder / "web") + " --strict");
        ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
        if (std::filesystem::exists(demo + "/music.ogg")) {
            EXPECT_TRUE(ReadWholeFile(folder / "web/music.ogg") == ReadWholeFile(demo + "/music.ogg"));
        }
        const std::string arguments = "--fps 2 --size 128x72 --to 20";
        ExpectSameFrames(CaptureFrames(demo, folder / "a", arguments),
                         CaptureFrames(folder / "web", folder / "b", arguments));
    }
}
