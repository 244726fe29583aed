// mrzconv warns where the player will draw a model otherwise than the tool it
// was made in: texture coordinates outside 0..1 on a texture the model
// repeats (the player clamps), and a model or orbit camera outside the
// player's 0.1 to 150 depth range.
#include "ConverterFixture.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace {

class PlayerLimitsTest : public ConverterTest {
protected:
    // A square of half side `half` facing +Z, its texture coordinates from 0
    // to uvMax, with tex.png as its diffuse map (mapOptions before the name).
    std::string WriteSquare(float half, float uvMax, const std::string& mapOptions = "")
    {
        const std::string source = (folder / "source").string();
        std::filesystem::create_directories(source);
        const unsigned char white[4] = {255, 255, 255, 255};
        stbi_write_png((source + "/tex.png").c_str(), 1, 1, 4, white, 4);
        std::ofstream(source + "/square.mtl") << "newmtl skin\nmap_Kd " << mapOptions << "tex.png\n";
        std::ofstream obj(source + "/square.obj");
        obj << "mtllib square.mtl\no square\n";
        obj << "v " << -half << " " << -half << " 0\nv " << half << " " << -half << " 0\n";
        obj << "v " << half << " " << half << " 0\nv " << -half << " " << half << " 0\n";
        obj << "vt 0 0\nvt " << uvMax << " 0\nvt " << uvMax << " " << uvMax << "\nvt 0 " << uvMax << "\n";
        obj << "usemtl skin\nf 1/1 2/2 3/3 4/4\n";
        return source + "/square.obj";
    }

    // The warnings of one conversion, after checking that it succeeded.
    std::string Warnings(const std::string& input, std::vector<std::string> extra = {})
    {
        std::vector<std::string> lines;
        EXPECT_EQ(ConvertCapturing(input, "square", std::move(extra), lines), 0);
        std::string text;
        for (const std::string& line : lines)
            text += line;
        return text;
    }
};

TEST_F(PlayerLimitsTest, CoordinatesOutsideARepeatingTextureAreWarnedOf)
{
    struct {
        float uvMax;
        const char* mapOptions;
        const char* warning;  // "": none
    } cases[] = {
        {1, "", ""},
        {1.005f, "", ""},  // an edge texel stretched a little looks the same
        {2, "", "tex.png is set to repeat, and the texture coordinates of mesh square run from (0, 0) to (2, 2), "
                "outside 0..1; the player clamps textures to their edges, so the picture will differ"},
        {2, "-clamp on ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uvMax << " " << c.mapOptions);
        const std::string warnings = Warnings(WriteSquare(1, c.uvMax, c.mapOptions));
        if (*c.warning) {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        } else {
            EXPECT_EQ(warnings, "");
        }
    }
}

// The square's bounding radius is its half side times the root of 2.
TEST_F(PlayerLimitsTest, ModelOrOrbitCameraOutsideTheDepthRangeIsWarnedOf)
{
    struct {
        float half;
        std::vector<std::string> options;
        const char* warning;  // "": none
    } cases[] = {
        {1, {}, ""},
        {1, {"--add-camera", "orbit:3,1,8"}, ""},
        {60, {}, "the model is 169.706 units across; the player draws only what lies 0.1 to 150 units in front of "
                 "the camera, so no camera shows it whole"},
        {0.01f, {}, "the model is only 0.0282843 units across"},
        {1, {"--add-camera", "orbit:0.5,0,1"}, "--add-camera circles 0.707107 units from the centre of a model "
                                               "1.41421 units in radius, so parts of it lie -0.707107 to 2.12132 "
                                               "units away"},
        {1, {"--add-camera", "orbit:3,1,8", "--fit", "40"}, "so parts of it lie 86.4911 to 166.491 units away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " " << testing::PrintToString(c.options));
        const std::string warnings = Warnings(WriteSquare(c.half, 1), c.options);
        if (*c.warning) {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        } else {
            EXPECT_EQ(warnings, "");
        }
    }
}

}  // namespace
