// Live development reloads on the headless context: each kind of saved file
// changes the picture at the next frame, the demo time stays, and a file
// that fails keeps the last good version with its error.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Render/Scene.h"

namespace {

const char* kScript = R"(
    Scene = {{name='quad', path='quad.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}}
    Render = {{src='quad', target={'screen'}, shader='flat', demotime={0, 9}, vec4={paint='%s'}}}
)";

std::string Script(const char* paint)
{
    char text[512];
    std::snprintf(text, sizeof text, kScript, paint);
    return text;
}

class DemoReloadTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        files = DemoScenes::Files();
        files.push_back({"flat.fx", DemoScenes::FlatEffect()});
        demo = Load(Script("1,0,0,1"), files);
        demo->Resize(kHeadlessWidth, kHeadlessHeight);
        demo->Clock().Seek(3);
    }

    // Saves name with bytes ("demo.lua" for the script) and reloads it.
    void Save(const std::string& name, const std::string& bytes, const std::string& script = "")
    {
        for (auto& [entry, data] : files)
            if (entry == name)
                data = bytes;
        WriteArchive(script.empty() ? Script("1,0,0,1") : script, files);
        Open(*demo);
        CaptureStdout capture;
        demo->Reload({name});
        log = capture.Finish();
    }

    // The colour at a pixel after a frame at the demo's time, which the
    // reloads must leave at 3 s.
    std::vector<uint8_t> Frame(int x = 128, int y = 128)
    {
        EXPECT_DOUBLE_EQ(demo->Clock().GetTime(), 3);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        demo->Update(demo->Clock().GetTime());
        demo->Render(demo->Clock().GetTime());
        std::vector<uint8_t> p = ReadPixelRGBA(x, y);
        return {p[0], p[1], p[2]};
    }

    ArchiveEntries files;
    std::unique_ptr<Demo> demo;
};

using Rgb = std::vector<uint8_t>;

}  // namespace

TEST_F(DemoReloadTest, EffectFileIsRebuiltAndABrokenOneKeepsTheLastGoodProgram)
{
    EXPECT_EQ(Frame(), (Rgb{255, 0, 0}));
    Save("flat.fx", DemoScenes::FlatEffect(".bgra"));
    EXPECT_EQ(demo->ReloadError(), "");
    EXPECT_EQ(Frame(), (Rgb{0, 0, 255}));

    Save("flat.fx", DemoScenes::FlatEffect(" + undeclared"));
    EXPECT_NE(demo->ReloadError().find("flat.fx"), std::string::npos);
    EXPECT_NE(log.find("[ERR]"), std::string::npos) << log;
    EXPECT_EQ(Frame(), (Rgb{0, 0, 255}));

    // A script error in the effect names the file, as at the first load.
    Save("flat.fx", "FragmentShader = [[");
    EXPECT_NE(log.find("flat.fx:1:"), std::string::npos) << log;
    EXPECT_EQ(Frame(), (Rgb{0, 0, 255}));
}

TEST_F(DemoReloadTest, DescriptionIsRebuiltKeepingWhatDidNotChange)
{
    Aster::Scene* scene = demo->FindScene("quad");
    Effect* effect = demo->FindEffect("flat");
    Save("demo.lua", "", Script("0,1,0,1"));
    EXPECT_EQ(demo->ReloadError(), "");
    EXPECT_EQ(Frame(), (Rgb{0, 255, 0}));
    EXPECT_EQ(demo->FindScene("quad"), scene);  // not reloaded
    EXPECT_EQ(demo->FindEffect("flat"), effect);

    Save("demo.lua", "", "Scene = {}\nRender = {{ broken");
    EXPECT_EQ(demo->ReloadError().rfind("demo.lua:2: ", 0), 0u) << demo->ReloadError();  // file and line
    EXPECT_EQ(Frame(), (Rgb{0, 255, 0}));
}

// The quad's file becomes the triangle's: the top right corner empties.
TEST_F(DemoReloadTest, SceneFileIsReloadedAndAnUnreadableOneKeepsTheLastGoodScene)
{
    EXPECT_EQ(Frame(224, 224), (Rgb{255, 0, 0}));
    Save("quad.MRZ", DemoScenes::Files()[2].second);
    EXPECT_EQ(demo->ReloadError(), "");
    EXPECT_EQ(Frame(224, 224), (Rgb{0, 0, 0}));
    EXPECT_EQ(Frame(32, 32), (Rgb{255, 0, 0}));

    Save("quad.MRZ", "not a scene");
    EXPECT_NE(demo->ReloadError().find("quad.MRZ"), std::string::npos);
    EXPECT_EQ(Frame(32, 32), (Rgb{255, 0, 0}));
}

// The files change without a save being reported; R reads them all.
TEST_F(DemoReloadTest, ReloadAllRebuildsEveryObject)
{
    files[0].second = DemoScenes::Files()[2].second;  // quad.MRZ holds the triangle
    files.back().second = DemoScenes::FlatEffect(".grba");
    WriteArchive(Script("1,0,0,1"), files);
    Open(*demo);
    demo->ReloadAll();
    EXPECT_EQ(Frame(224, 224), (Rgb{0, 0, 0}));
    EXPECT_EQ(Frame(32, 32), (Rgb{0, 255, 0}));
}
