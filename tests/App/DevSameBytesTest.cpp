// A save that changes nothing changes no pixel: paused, each kind of file
// saved with the bytes it holds (in place, and through a temporary file and
// a rename), and R, leave the next frame byte for byte as the frame before.
// On a test demo like the reference's example (a camera's projection, a
// material effect with a texture and a Process constant, a screen pass over
// a buffer, a scene drawn after its Process entry ended), on the example
// itself, and on the sample demo when it is built.
#include "CaptureRun.h"
#include "DevFolder.h"

#include "Polling.h"
#include "Resource/PngWriter.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// The cube of the reference's example, reduced: a square seen through a
// camera 3 units away, with a material drawn by lit.fx that samples
// paint.png and reads the Process constant tint. Its projection, its
// camera and its constant all change the picture.
const char* kCubeScript = R"(
    Buffer = {{name='scene', color='RGBA8', depth='D24', width=200, height=120}}
    Scene = {{name='cube', path='cube\\cube.MRZ'}, {name='still', path='still\\still.MRZ'},
             {name='quad', path='quad.MRZ'}}
    Process = {{scene='cube', demotime={0, 8}, scenetime={0, 8}, vec4={tint='1,0.6,0.2,1'}},
               {scene='still', demotime={0, 1}, scenetime={0, 1}, vec4={tint='0.2,0.6,1,1'}},
               {scene='quad', demotime={0, 8}}}
    Render = {{src='clear', target={'scene'}, demotime={0, 8}, vec4={color='0.1,0.15,0.3,1', flag='1,1,0,0'}},
              {src='cube', target={'scene'}, demotime={0, 8}},
              {src='still', target={'scene'}, demotime={0, 8}},
              {src='quad', target={'screen'}, shader='post', demotime={0, 8}, tex={image='scene'}}}
)";

const char* kLitEffect = R"(
VertexShader = [[
attribute vec3 pos; attribute vec2 uv; uniform mat4 proj; uniform mat4 view; uniform mat4 world;
varying vec2 st;
void main() { st = uv; gl_Position = proj * view * world * vec4(pos, 1.0); }
]]
FragmentShader = [[
uniform sampler2D color_tex; uniform vec4 tint; varying vec2 st;
void main() { gl_FragColor = texture2D(color_tex, st) * tint; }
]]
)";

// A square of side 2 * half at x, seen by the camera "Camera" at z = 3.
std::string SquareScene(float x, float half)
{
    Aster::SceneGraph::Material material("box_lit");
    material.textureParams["color_tex"] = "paint.png";
    auto corner = [&](float cx, float cy) {
        Aster::SceneGraph::MeshVertex v = DemoScenes::Corner(cx, cy);
        v.position[0] = x + cx * half;
        v.position[1] = cy * half;
        return v;
    };
    Matrix4 eye;
    eye[14] = 3;
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "Camera", eye);
    writer.WriteCamera(2, "Lens", 60.0f);
    writer.WriteMaterial(1, material);
    writer.WriteMesh(1, {.name = "box", .material = "box_lit",
                         .vertices = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)},
                         .indices = {0, 1, 2, 0, 2, 3}});
    return DemoScenes::Bytes(writer.Bytes());
}

// A 2x2 PNG of four colours.
std::string FourColours(const std::string& folder)
{
    const uint8_t pixels[] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const std::string path = folder + ".four.png";
    EXPECT_TRUE(WritePngFile(path, pixels, 2, 2));
    std::string bytes = ReadWholeFile(path);
    fs::remove(path);
    return bytes;
}

struct Kind {
    const char* what;
    const char* file;  // in the demo folder; "R": the key R
};

struct Case {
    const char* demo;
    std::vector<double> seconds;  // paused there
    std::vector<Kind> kinds;
};

const Case kTestDemo{"test demo", {2.0, 6.5},
                     {{"description", "demo.lua"}, {"screen-pass effect", "post.fx"},
                      {"material effect", "cube/lit.fx"}, {"texture", "cube/paint.png"},
                      {"scene", "cube/cube.MRZ"}, {"scene whose Process ended", "still/still.MRZ"},
                      {"animation", "cube/cube_mrz.anim"}, {"everything", "R"}}};

const Case kExample{"example", {2.0, 5.25},
                    {{"description", "demo.lua"}, {"screen-pass effect", "post.fx"},
                     {"material effect", "cube/lit.fx"}, {"scene", "cube/cube.MRZ"},
                     {"animation", "cube/cube_mrz.anim"}, {"screen scene", "quad/quad.MRZ"}, {"everything", "R"}}};

const Case kSampleDemo{"sample demo", {32.3},
                       {{"description", "demo.lua"}, {"screen-pass effect", "post_final.fx"},
                        {"material effect", "dungeon/lit.fx"}, {"texture", "dungeon/d.torch.png"},
                        {"scene", "dungeon/dungeon.MRZ"}, {"animation", "dungeon/dungeon_mrz.anim"},
                        {"everything", "R"}}};

class DevSameBytesTest : public DevFolderTest {
protected:
    void WriteTestDemo()
    {
        fs::create_directories(folder + "cube");
        fs::create_directories(folder + "still");
        const std::string noAnimation = DemoScenes::Bytes(Aster::AnimWriter(0, 30).Bytes());
        const std::string paint = FourColours(folder);
        Start({{"demo.lua", kCubeScript},
               {"post.fx", DemoScenes::Effect("uniform sampler2D image;", "gl_FragColor = texture2D(image, st);")},
               {"quad.MRZ", DemoScenes::Files()[0].second}, {"quad_mrz.anim", noAnimation},
               {"cube/cube.MRZ", SquareScene(-0.6f, 0.5f)}, {"cube/cube_mrz.anim", noAnimation},
               {"cube/lit.fx", kLitEffect}, {"cube/paint.png", paint},
               {"still/still.MRZ", SquareScene(0.8f, 0.3f)}, {"still/still_mrz.anim", noAnimation},
               {"still/lit.fx", kLitEffect}, {"still/paint.png", paint}});
    }

    // The reference's example as its make.sh builds it; false when it
    // cannot be built.
    bool WriteExample()
    {
        const std::string out = folder + "built";
        const std::string make = "sh '" + (fs::path(ASTER_TEST_DATA) / "../../docs/example/make.sh").string() +
                                 "' " ASTER_BINARY_DIR " '" + out + "' > '" + folder + "make.log' 2>&1";
        if (std::system(make.c_str()) != 0)
            return false;
        fs::copy(out + "/files", folder, fs::copy_options::recursive);
        fs::remove_all(out);
        fs::remove(folder + "make.log");
        StartFolder();
        return true;
    }

    // The whole frame at the paused time, as the window draws it.
    std::vector<uint8_t> Picture()
    {
        Frame();
        std::vector<uint8_t> pixels(kHeadlessWidth * kHeadlessHeight * 4);
        glReadPixels(0, 0, kHeadlessWidth, kHeadlessHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Saves file with the bytes it holds: in place, or as editors do,
    // through a temporary file beside it and a rename; "R" presses R.
    // Returns once the reload is applied and no event is left.
    void SaveSameBytes(const std::string& file, bool rename)
    {
        const int before = session->Reloads();
        if (file == "R") {
            session->ReloadAll();
            return;
        }
        const std::string path = folder + file;
        const std::string bytes = ReadWholeFile(path);
        const fs::path temporary = fs::path(path).parent_path() / ("." + fs::path(path).filename().string() + ".swp");
        std::ofstream(rename ? temporary.string() : path, std::ios::binary | std::ios::trunc) << bytes;
        if (rename)
            fs::rename(temporary, path);
        ASSERT_TRUE(WaitFor([&] {
            session->BeforeFrame();
            return session->Reloads() > before;
        }));
        ReadRepeatedly([&] { session->BeforeFrame(); }, 10, std::chrono::milliseconds(5));
    }

    void CheckEverySave(const Case& c)
    {
        for (double seconds : c.seconds) {
            demo->Clock().SetPaused(true);
            demo->Clock().Seek(seconds);
            session->BeforeFrame();
            for (const Kind& kind : c.kinds) {
                for (bool rename : {false, true}) {
                    if (kind.file == std::string("R") && rename)
                        continue;
                    SCOPED_TRACE(std::string(c.demo) + " at " + std::to_string(seconds) + " s: " + kind.what + " (" +
                                 kind.file + (rename ? ", renamed)" : ", in place)"));
                    const std::vector<uint8_t> before = Picture();
                    CaptureStdout quiet;
                    SaveSameBytes(kind.file, rename);
                    log = quiet.Finish();
                    EXPECT_EQ(demo->ReloadError(), "") << log;
                    const std::vector<uint8_t> after = Picture();
                    size_t differing = 0;
                    for (size_t i = 0; i < before.size(); ++i)
                        differing += before[i] != after[i];
                    EXPECT_EQ(differing, 0u) << "bytes of the frame changed; " << log;
                    EXPECT_EQ(demo->Clock().GetTime(), seconds);
                }
            }
        }
    }
};

}  // namespace

TEST_F(DevSameBytesTest, TestDemo)
{
    WriteTestDemo();
    // The frame shows what the saves must keep: both squares on the clear colour.
    demo->Clock().SetPaused(true);
    demo->Clock().Seek(2);
    const std::vector<uint8_t> picture = Picture();
    EXPECT_NE(std::vector<uint8_t>(picture.begin(), picture.begin() + 4), ReadPixelRGBA(64, 128)) << log;
    EXPECT_NE(std::vector<uint8_t>(picture.begin(), picture.begin() + 4), ReadPixelRGBA(190, 128)) << log;
    CheckEverySave(kTestDemo);
}

TEST_F(DevSameBytesTest, Example)
{
    if (!WriteExample())
        GTEST_SKIP() << "docs/example/make.sh did not build the example (mrzconv, qdbpack built?)";
    CheckEverySave(kExample);
}

TEST_F(DevSameBytesTest, SampleDemo)
{
    const std::string pack = ASTER_BINARY_DIR "/demo-pack";
    if (!fs::exists(pack + "/demo.lua"))
        GTEST_SKIP() << "no sample demo: it is built once scripts/fetch-assets has run";
    fs::copy(pack, folder, fs::copy_options::recursive);
    StartFolder();
    CheckEverySave(kSampleDemo);
}

// Frames, saves and R leave no GL error pending, so an effect's compile
// reports only its own errors; a missing animation file says so, and only
// so.
TEST_F(DevSameBytesTest, FramesLeaveNoGLErrorPending)
{
    for (bool example : {false, true}) {
        SCOPED_TRACE(example ? "example" : "test demo");
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (example && !WriteExample())
            GTEST_SKIP() << "docs/example/make.sh did not build the example (mrzconv, qdbpack built?)";
        if (!example)
            WriteTestDemo();
        while (glGetError() != GL_NO_ERROR) {
        }  // what the tests before left
        demo->WarmUp();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after the warm-up";
        demo->Clock().SetPaused(true);
        for (double seconds : {0.0, 0.5, 2.0, 7.9, 8.5}) {
            demo->Clock().Seek(seconds);
            Frame();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after the frame at " << seconds << " s";
        }
        demo->Clock().Seek(2);
        CaptureStdout quiet;
        for (const char* file : {"post.fx", "cube/lit.fx", "demo.lua", "R"}) {
            SaveSameBytes(file, true);
            Frame();  // the program current before the save is the one a frame's effect restores
            Frame();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after saving " << file;
        }
        quiet.Finish();
        fs::remove(folder + "cube/cube_mrz.anim");
        CaptureStdout capture;
        SaveSameBytes("cube/lit.fx", true);
        Frame();
        SaveSameBytes("R", false);
        Frame();
        log = capture.Finish();
        EXPECT_NE(log.find("not found Animation. [cube\\cube_mrz.anim]"), std::string::npos) << log;
        EXPECT_EQ(log.find("GL error"), std::string::npos) << log;
        session.reset();
        demo.reset();
    }
}
