// A converted textured model drawn by the player shows its texture the
// right way round: a square whose image has red, green, blue and white
// quarters, seen face-on through the converter's orbit camera, shows each
// colour in its own corner.
#include "ConvertedFrame.h"
#include "ConverterFixture.h"

#include <stb/stb_image_write.h>

namespace {

// A square (-1,-1)..(1,1) facing +Z; the image's top-left corner (uv 0,0
// in glTF) on the square's top-left corner.
const char SquareModel[] = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Square","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0}]}],
"materials":[{"name":"painted","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"uri":"quarters.png"}],
"buffers":[{"byteLength":92,"uri":"data:application/octet-stream;base64,AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAPwAAgD8AAAAAAACAvwAAgD8AAAAAAAAAAAAAgD8AAIA/AACAPwAAgD8AAAAAAAAAAAAAAAAAAAEAAgAAAAIAAwA="}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":32},
 {"buffer":0,"byteOffset":80,"byteLength":12}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,-1,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},
 {"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"}]})";

class TexturedModelTest : public ConverterTest {
protected:
    std::string WriteModel()
    {
        const unsigned char quarters[16] = {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                                            0, 0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white
        std::string source = (folder / "source").string();
        std::filesystem::create_directories(source);
        stbi_write_png((source + "/quarters.png").c_str(), 2, 2, 4, quarters, 8);
        std::ofstream(source + "/square.gltf") << SquareModel;
        return source + "/square.gltf";
    }
};

TEST_F(TexturedModelTest, EachQuarterOfTheImageLandsInItsCorner)
{
    RequireHeadlessGL();
    ASSERT_EQ(Convert(WriteModel(), "square", {"--add-camera", "orbit:2.5,0,1"}), 0);
    DemoArchive archive;
    ASSERT_TRUE(PackAsDemoArchive(folder, archive));
    std::string log = DrawConvertedScene(archive, "square.MRZ", kHeadlessWidth, kHeadlessHeight);
    EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;

    const int lo = kHeadlessWidth / 2 - 20, hi = kHeadlessWidth / 2 + 20;  // GL rows count from the bottom
    struct Corner {
        int x, y;
        bool red, green, blue;
    } corners[] = {{lo, hi, true, false, false}, {hi, hi, false, true, false},
                   {lo, lo, false, false, true}, {hi, lo, true, true, true}};
    for (const Corner& c : corners) {
        std::vector<uint8_t> p = ReadPixelRGBA(c.x, c.y);
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y << ": " << int(p[0]) << " " << int(p[1])
                                        << " " << int(p[2]));
        EXPECT_EQ(p[0] > 128, c.red);
        EXPECT_EQ(p[1] > 128, c.green);
        EXPECT_EQ(p[2] > 128, c.blue);
    }
}

}  // namespace
