// The mistakes the picture alone hides each give one error line, at load
// (the first draws included) and again when the file is saved: a uniform
// nothing sets, a span that ends before it starts, an effect key the player
// does not read, a name longer than the player keeps, a scene outside its
// camera's depth range. A demo without them logs no error line.
#include "DemoFixture.h"
#include "DemoScenes.h"

namespace {

// A screen pass over the quad, a material effect on the triangle (its
// material "tri_glow" names glow.fx beside it) and a scene far beyond the
// depth range, drawn with the built-in effect.
std::string Script(const std::string& process, const std::string& render)
{
    return "Buffer = {{name='glow', color='RGBA8', depth='D24', width=8, height=8}}\n"
           "Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='parts\\\\tri.MRZ'},"
           "         {name='far', path='far.MRZ'}}\n"
           "Process = {{scene='quad', demotime={0, 9}}, {scene='tri', demotime={0, 9}, vec4={tint='1,1,1,1'}}," +
           process + "}\n"
           "Render = {{src='tri', target={'glow'}, demotime={0, 9}},"
           "          {src='quad', target={'screen'}, shader='paint', tex={src='glow'}, vec4={paint='1,1,1,1'},"
           "           demotime={0, 9}}," +
           render + "}\n";
}

const std::string kPaint = DemoScenes::Effect("uniform sampler2D src; uniform vec4 fft; uniform vec4 paint;",
                                              "gl_FragColor = texture2D(src, st) * paint + fft;");
const std::string kGlow = DemoScenes::Effect("uniform vec4 tint; uniform vec4 color;",
                                             "gl_FragColor = tint * color;");

// A triangle at z = depth in front of the scene's camera, which looks along
// -Z from the origin.
std::string TriangleAt(float depth, const std::string& material = "")
{
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "Camera", Matrix4{});
    if (!material.empty()) {
        Aster::SceneGraph::Material glow(material);
        glow.vectorParams["color"] = {1, 1, 1, 1};
        writer.WriteMaterial(1, glow);
    }
    auto at = [depth](float x, float y) {
        Aster::SceneGraph::MeshVertex v = DemoScenes::Corner(x, y);
        v.position[2] = -depth;
        return v;
    };
    writer.WriteMesh(1, {.name = "mesh", .material = material, .vertices = {at(-1, -1), at(1, -1), at(-1, 1)},
                         .indices = {0, 1, 2}});
    return DemoScenes::Bytes(writer.Bytes());
}

struct Files {
    std::string paint = kPaint;
    std::string glow = kGlow;
    float farDepth = 20;  // inside the range

    ArchiveEntries Entries() const
    {
        const std::string noAnimation = DemoScenes::Bytes(Aster::AnimWriter(0, 30).Bytes());
        return {
            {"paint.fx", paint},
            {"quad.MRZ", TriangleAt(0)},
            {"quad_mrz.anim", noAnimation},
            {"parts\\tri.MRZ", TriangleAt(0.5f, "tri_glow")},
            {"parts\\tri_mrz.anim", noAnimation},
            {"parts\\glow.fx", glow},
            {"far.MRZ", TriangleAt(farDepth)},
            {"far_mrz.anim", noAnimation},
        };
    }
};

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

const std::string kLong = "a_constant_name_of_thirty_two_ch";  // 32 characters
const std::string kFarDrawn = "{scene='far', demotime={0, 9}}";
const std::string kFarRender = "{src='far', target={'glow'}, demotime={0, 9}}";

}  // namespace

class MistakeReportTest : public DemoTest {
protected:
    // Loads and warms up (every scene's first draw), with the log of both.
    void LoadAndDraw(const std::string& script, const Files& files)
    {
        demo = Load(script, files.Entries());
        demo->Resize(64, 36);
        CaptureStdout capture;
        demo->WarmUp();
        log += capture.Finish();
    }

    std::unique_ptr<Demo> demo;
};

TEST_F(MistakeReportTest, EachMistakeGivesItsLineOnce)
{
    struct {
        const char* mistake;
        std::string process, render;
        Files files;
        std::string line;  // the error, without its "[ERR] " prefix
    } cases[] = {
        {"uniform of an entry's effect that nothing sets", "", "",
         {.paint = Replaced(Replaced(kPaint, "vec4 fft;", "vec4 fftt;"), "+ fft;", "+ fftt;")},
         "paint.fx: uniform 'fftt' is set by nothing, so it reads 0 (did you mean 'fft'?)"},
        {"uniform of a material's effect that nothing sets", "", "",
         {.glow = Replaced(Replaced(kGlow, "vec4 tint", "vec4 tnit"), "tint *", "tnit *")},
         "parts\\glow.fx (scene 'tri'): uniform 'tnit' is set by nothing, so it reads 0 (did you mean 'tint'?)"},
        {"Render span backwards", "", "{src='quad', target={'screen'}, demotime={5, 2}}", {},
         "Render[3]: demotime { 5, 2 } ends before it starts, so the entry never runs"},
        {"Process span backwards", "{scene='quad', demotime={9, 0.5}}", "", {},
         "Process[3]: demotime { 9, 0.5 } ends before it starts, so the entry never runs"},
        {"effect key the player does not read", "", "", {.paint = kPaint + "BlendMode = 'ADD'\n"},
         "paint.fx: BlendMode is not an effect key, so it changes nothing"},
        {"effect key in the wrong case", "", "", {.paint = kPaint + "Depthmask = false\n"},
         "paint.fx: Depthmask is not an effect key, so it changes nothing (did you mean 'DepthMask'?)"},
        {"Render constant name too long", "",
         "{src='quad', target={'screen'}, shader='paint', demotime={0, 9}, vec4={" + kLong + "='1'}}", {},
         "Render[3]: vec4 name '" + kLong + "' is longer than the 31 characters the player keeps of a name: it "
         "sets '" + kLong.substr(0, 31) + "'"},
        {"uniform name too long", "", "",
         {.paint = Replaced(Replaced(kPaint, "vec4 paint", "vec4 " + kLong), "* paint", "* " + kLong)},
         "paint.fx: uniform '" + kLong + "' is longer than the 31 characters the player keeps of a name, so nothing "
         "sets it"},
        {"scene beyond the far plane", kFarDrawn, kFarRender, {.farDepth = 200},
         "scene 'far' lies 200 to 200 units in front of its camera where it is first drawn, wholly outside the "
         "depth range the player draws (0.1 to 150): nothing of it shows"},
        {"scene nearer than the near plane", kFarDrawn, kFarRender, {.farDepth = 0.05f},
         "scene 'far' lies 0.05 to 0.05 units in front of its camera where it is first drawn, wholly outside the "
         "depth range the player draws (0.1 to 150): nothing of it shows"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mistake);
        log.clear();
        LoadAndDraw(Script(c.process, c.render), c.files);
        EXPECT_EQ(Count(log, "[ERR] " + c.line + "\n"), 1) << log;
        EXPECT_EQ(Count(log, "[ERR]"), 1) << log;
        EXPECT_EQ(demo->Context().FirstError(), c.line);
    }
}

TEST_F(MistakeReportTest, ADemoWithoutMistakesLogsNoErrorLine)
{
    LoadAndDraw(Script(kFarDrawn, kFarRender), Files{});
    for (double t : {0.5, 4.0, 8.5}) {
        demo->Update(t);
        demo->Render(t);
    }
    EXPECT_EQ(Count(log, "[ERR]"), 0) << log;
    EXPECT_EQ(Count(log, "[WRN]"), 0) << log;
    EXPECT_TRUE(demo->Context().FirstError().empty());
}

// A save brings the line back with the file that has the mistake, and the
// scene reloaded from its folder is checked again at its next draw.
TEST_F(MistakeReportTest, SavesReportTheMistakesOfWhatTheyReload)
{
    Files files;
    files.paint = kPaint + "BlendMode = 'ADD'\n";
    files.farDepth = 200;
    LoadAndDraw(Script(kFarDrawn, kFarRender), files);
    ASSERT_EQ(Count(log, "[ERR]"), 2) << log;

    struct {
        const char* saved;
        const char* line;
    } saves[] = {
        {"paint.fx", "[ERR] paint.fx: BlendMode is not an effect key"},
        {"far.MRZ", "[ERR] scene 'far' lies 200 to 200 units"},
        {"demo.lua", "[ERR] scene 'far' lies 200 to 200 units"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.saved);
        WriteArchive(Script(kFarDrawn, kFarRender), files.Entries());
        Open(*demo);
        CaptureStdout capture;
        demo->Reload({save.saved});
        demo->Update(1);
        demo->Render(1);
        demo->Render(2);
        const std::string reloadLog = capture.Finish();
        EXPECT_EQ(Count(reloadLog, save.line), 1) << reloadLog;
    }
}
