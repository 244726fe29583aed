// Names in demo.lua that point at nothing are reported once at load, with
// the entry they are in and the closest known name; the demo itself loads
// as it always did.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include <regex>

namespace {

// One of each: a buffer, a scene drawn by a process, an effect file.
std::string Script(const std::string& scene, const std::string& process, const std::string& render)
{
    // Builds the whole demo.lua from three pieces: the buffer 'glow' is fixed, and each piece goes
    // between braces, so an empty piece gives an empty table (an empty process gives "Process =
    // {}").
    return "Buffer = {{name='glow', color='RGBA8', depth='D24', width=8, height=8}}\n"
           "Scene = {" + scene + "}\n"
           "Process = {" + process + "}\n"
           "Render = {" + render + "}\n";
}

// The C++ literal holds two backslashes, which the Lua single-quoted string reads as one, so the
// script asks for parts\gears.MRZ, the name the archive uses.
const std::string kScene = "{name='gears', path='parts\\\\gears.MRZ'}";
const std::string kProcess = "{scene='gears', demotime={0, 9}}";
// Two entries: the first draws gears into 'glow', the second draws gears onto the screen with
// 'paint' and samples 'glow', so every name in the correct script resolves.
const std::string kRender = "{src='gears', target={'glow'}, demotime={0, 9}},"
                            "{src='gears', target={'screen'}, shader='paint', tex={src='glow'}, demotime={0, 9}}";

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    // Searching again from at + 1 also counts overlapping matches; the test needs the exact count
    // because each warning must appear once, not merely appear.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST_F(DemoTest, NamesThatPointAtNothingAreReportedOnceWithTheEntry)
{
    struct {
        const char* mistake;
        std::string scene, process, render;
        const char* line;  // the warning, without its "[WRN] " prefix
    } cases[] = {
        {"scene in a Render entry", kScene, kProcess,
         "{src='gaers', target={'glow'}, demotime={0, 9}}",
         "Render[1]: no scene named 'gaers' (did you mean 'gears'?): the entry draws nothing"},
        {"scene in a Process entry", kScene, "{scene='Gears', demotime={0, 9}}", kRender,
         "Process[1]: no scene named 'Gears' (did you mean 'gears'?): the entry animates nothing"},
        {"scene drawn without a Process entry", kScene, "", kRender,
         "Render[1]: scene 'gears' is drawn but no Process entry updates it, so it has no camera, projection or "
         "animation"},
        {"texture binding", kScene, kProcess,
         "{src='gears', target={'screen'}, shader='paint', tex={src='glwo'}, demotime={0, 9}}",
         "Render[1]: tex src = 'glwo' names no buffer (did you mean 'glow'?): the sampler reads nothing"},
        {"target buffer", kScene, kProcess, "{src='gears', target={'Glow'}, demotime={0, 9}}",
         "Render[1]: no buffer named 'Glow' (did you mean 'glow'?): the entry draws onto the screen"},
        {"effect file", kScene, kProcess, "{src='gears', target={'glow'}, shader='pain', demotime={0, 9}}",
         "effect 'pain': the archive holds no file 'pain.fx' (did you mean 'paint.fx'?); the entries naming it "
         "draw with their own materials"},
        {"camera node", kScene, "{scene='gears', camera='Camra', demotime={0, 9}}", kRender,
         "Process[1]: scene 'gears' has no node named 'Camra' (did you mean 'Camera'?): it is seen through its "
         "default camera"},
        {"scene path with '/'", "{name='gears', path='parts/gears.MRZ'}", kProcess, kRender,
         "Scene[1] 'gears': the archive holds no file 'parts/gears.MRZ' (did you mean 'parts\\gears.MRZ'?)"},
        {"entry without target", kScene, kProcess, "{src='gears', demotime={0, 9}}",
         "Render[1] has no target: the entry draws onto the screen"},
    };
    // The scene is stored under a backslash name and the effect as paint.fx, so the '/' path,
    // 'pain' and the misspelled names each have a near name to suggest.
    ArchiveEntries files = {
        {"parts\\gears.MRZ", DemoScenes::MeshScene({DemoScenes::Corner(-1, -1), DemoScenes::Corner(1, -1),
                                                    DemoScenes::Corner(-1, 1)},
                                                   {0, 1, 2})},
        {"paint.fx", kPaintEffect},
    };
    // The scene's camera, so that a misspelled camera has something to be near.
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "Camera", Matrix4{});
    files.push_back({"cam.MRZ", DemoScenes::Bytes(writer.Bytes())});
    for (auto& c : cases) {
        SCOPED_TRACE(c.mistake);
        std::string scene = c.scene;
        // Only this case needs a scene with a node named Camera, so it points 'gears' at cam.MRZ
        // and keeps the name so that Process and Render still resolve.
        if (std::string(c.mistake) == "camera node")
            scene = "{name='gears', path='cam.MRZ'}";
        auto demo = Load(Script(scene, c.process, c.render), files);
        const std::string line = std::string("[WRN] ") + c.line + "\n";
        // On failure the whole captured log is printed, showing any other warnings the mistake
        // caused.
        EXPECT_EQ(Count(log, line), 1) << log;
    }
}

TEST_F(DemoTest, ACorrectScriptReportsNoDanglingName)
{
    auto demo = Load(Script(kScene, kProcess, kRender),
                     {{"parts\\gears.MRZ", DemoScenes::Files()[0].second}, {"paint.fx", kPaintEffect}});
    // Covers every form of warning in the cases above, including "Render[1] has no target" and
    // "effect '...'".
    EXPECT_FALSE(std::regex_search(log, std::regex(R"(\[WRN\] (Render|Process|Scene)\[|effect ')"))) << log;
    // Both Render entries still load, so the name checks leave the demo as it was.
    EXPECT_EQ(demo->RenderEntries().size(), 2u);
}
