// The sample demo's hand-written sources: every effect compiles and links
// on a real GL context, and demo.lua runs and declares what the demo needs.
#include "CaptureStdout.h"
#include "Resource/ScriptHost.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

// Goes two folders up from ASTER_TEST_DATA and then into "demo". If ASTER_TEST_DATA is
// R/tests/data, this gives R/demo.
fs::path DemoFolder()
{
    return fs::path(ASTER_TEST_DATA).parent_path().parent_path() / "demo";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only .fx files are loaded. Requiring at least 7 keeps an empty or wrongly located folder from
// passing with no checks at all.
TEST(DemoContent, EveryEffectLinksWithoutAnErrorLine)
{
    RequireHeadlessGL();
    RenderContext context;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(DemoFolder() / "effects")) {
        if (entry.path().extension() != ".fx")
            continue;
        ++count;
        SCOPED_TRACE(entry.path().filename().string());
        Effect effect(context);
        // A new capture for each effect, so the log holds only that effect's output.
        CaptureStdout capture;
        bool linked = effect.Load(ReadText(entry.path()).c_str());
        std::string log = capture.Finish();
        EXPECT_TRUE(linked) << log;
        EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
        // Both the tagged "[ERR]" and a bare "ERROR" are refused.
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    }
    EXPECT_GE(count, 7);
}

TEST(DemoContent, ScriptDeclaresBuffersOfEveryFormatScenesAndEntries)
{
    auto host = ScriptHost::Create();
    ASSERT_TRUE(host);
    host->SetScreenSize(1920, 1080);
    CaptureStdout capture;
    ASSERT_TRUE(host->RunChunk(ReadText(DemoFolder() / "demo.lua").c_str())) << capture.Finish();

    std::set<std::string> colors, depths;
    // Lua tables are indexed from 1, hence the loops from 1 to the count. "or ''" turns a buffer
    // with no depth into an empty string rather than nil.
    for (int i = 1; i <= host->CountEntries("Buffer"); ++i) {
        colors.insert(host->EvalString("return Buffer[%d].color", i));
        depths.insert(host->EvalString("return Buffer[%d].depth or ''", i));
    }
    // Each format must be used by at least one buffer.
    for (const char* format : {"RGBA8", "RGBA16F", "R32F"})
        EXPECT_TRUE(colors.count(format)) << format;
    for (const char* format : {"D24", "D16"})
        EXPECT_TRUE(depths.count(format)) << format;

    EXPECT_EQ(host->EvalString("return soundfile"), "ovr.it");
    EXPECT_GE(host->CountEntries("Scene"), 6);
    double end = 0;
    int backwards = 0, fftPasses = 0;
    // A bool adds as 0 or 1, so this counts the Process entries whose scenetime ends before it
    // starts, which play their scene backwards.
    for (int i = 1; i <= host->CountEntries("Process"); ++i)
        backwards += host->EvalNumber("return Process[%d].scenetime[2]", i) <
                     host->EvalNumber("return Process[%d].scenetime[1]", i);
    // end becomes the latest demotime end among Render entries, the demo's length, and it must
    // fall between 60 and 120 seconds. fftPasses counts the entries drawn with post_final.
    for (int i = 1; i <= host->CountEntries("Render"); ++i) {
        end = std::max(end, host->EvalNumber("return Render[%d].demotime[2]", i));
        fftPasses += host->EvalString("return Render[%d].shader or ''", i) == "post_final";
    }
    EXPECT_GE(backwards, 1);
    EXPECT_GE(fftPasses, 1);
    EXPECT_GE(end, 60);
    EXPECT_LE(end, 120);
    // The capture has run since before the script, so this covers the whole run.
    EXPECT_EQ(capture.Finish().find("ERROR"), std::string::npos);
}

}  // namespace
