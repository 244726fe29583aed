// Textures that fail, drawn for many frames: each is reported once and read
// once, the white default standing in, until a save in live development
// makes the player read the file again.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Render/TextureCache.h"
#include "Resource/ImageFixtures.h"

#include <algorithm>

namespace {

using DemoScenes::Corner;

const char* kScript = R"(
    Scene = {{name='halves', path='halves.MRZ'}}
    Process = {{scene='halves', demotime={0, 9}}}
    Render = {{src='halves', target={'screen'}, shader='show', demotime={0, 9}}}
)";

// The left half of the screen samples gone.png, the right half cut.jpg.
std::string HalvesScene()
{
    Aster::SceneGraph::Material left("left"), right("right");
    left.textureParams["color_tex"] = "gone.png";
    right.textureParams["color_tex"] = "cut.jpg";
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, left);
    writer.WriteMaterial(1, right);
    writer.WriteMesh(1, {.name = "left",
                         .material = "left",
                         .vertices = {Corner(-1, -1), Corner(0, -1), Corner(0, 1), Corner(-1, 1)},
                         .indices = {0, 1, 2, 0, 2, 3}});
    writer.WriteMesh(1, {.name = "right",
                         .material = "right",
                         .vertices = {Corner(0, -1), Corner(1, -1), Corner(1, 1), Corner(0, 1)},
                         .indices = {0, 1, 2, 0, 2, 3}});
    return DemoScenes::Bytes(writer.Bytes());
}

std::string GreenPng()
{
    PngFixture png;
    png.width = png.height = 4;
    for (int i = 0; i < 16; ++i)
        png.rows.insert(png.rows.end(), {0, 255, 0});
    return DemoScenes::Bytes(EncodePng(png));
}

// A blue picture with some texture in it, so that its scan data is long.
std::string BlueJpeg()
{
    JpegFixture jpeg;
    jpeg.width = jpeg.height = 32;
    for (int i = 0; i < 32 * 32; ++i)
        jpeg.pixels.insert(jpeg.pixels.end(), {uint8_t(i % 7), uint8_t(i % 5), uint8_t(250 - i % 3)});
    return DemoScenes::Bytes(EncodeJpeg(jpeg));
}

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class FailedTextureTest : public DemoTest {
protected:
    // The archive with the scene, the effect and these pictures.
    ArchiveEntries Files(const std::string& png, const std::string& jpeg)
    {
        ArchiveEntries files = {
            {"halves.MRZ", HalvesScene()},
            {"halves_mrz.anim", DemoScenes::Bytes(Aster::AnimWriter(0, 30).Bytes())},
            {"show.fx", DemoScenes::Effect("uniform sampler2D color_tex;", "gl_FragColor = texture2D(color_tex, st);")},
        };
        if (!png.empty())
            files.push_back({"gone.png", png});
        files.push_back({"cut.jpg", jpeg});
        return files;
    }

    // Draws frames and returns the colours of the left and right halves.
    std::vector<uint8_t> Frames(Demo& demo, int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            demo.Update(1);
            demo.Render(1);
        }
        std::vector<uint8_t> left = ReadPixelRGBA(kHeadlessWidth / 4, kHeadlessHeight / 2);
        std::vector<uint8_t> right = ReadPixelRGBA(3 * kHeadlessWidth / 4, kHeadlessHeight / 2);
        return {left[0], left[1], left[2], right[0], right[1], right[2]};
    }
};

}  // namespace

// After the first frames the archive is replaced by one where both pictures
// load: a player that read them again would draw them.
TEST_F(FailedTextureTest, EachIsReportedAndReadOnceUntilItsFileIsSaved)
{
    const std::string jpeg = BlueJpeg();
    auto demo = Load(kScript, Files("", jpeg.substr(0, jpeg.size() * 9 / 10)));
    demo->Resize(kHeadlessWidth, kHeadlessHeight);
    CaptureStdout capture;
    EXPECT_EQ(Frames(*demo, 30), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255})) << "the white default";
    const std::string frameLog = log + capture.Finish();
    EXPECT_EQ(Count(frameLog, "[ERR] Load failed texture: gone.png: the archive holds no such file"), 1) << frameLog;
    EXPECT_EQ(Count(frameLog, "[ERR] Load failed texture: cut.jpg: not a PNG or JPEG"), 1) << frameLog;
    EXPECT_EQ(Count(frameLog, "[ERR]"), 2) << frameLog;
    EXPECT_EQ(demo->Budget().Used(), 256u << 10) << "the scene's share alone: nothing kept of the failed decode";

    WriteArchive(kScript, Files(GreenPng(), jpeg));
    Open(*demo);
    EXPECT_EQ(Frames(*demo, 5), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255})) << "not read again";

    CaptureStdout reload;
    demo->Reload({"gone.png", "cut.jpg"});
    reload.Finish();
    std::vector<uint8_t> saved = Frames(*demo, 1);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 3), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_LT(saved[3], 20);
    EXPECT_GT(saved[5], 230);
    EXPECT_EQ(demo->Textures().Count(), 2u);
}
