// Cameras survive the conversion: the player's default camera sits where
// the model's camera sits, looks the same way, and its CAM record gives the
// model's vertical angle at the player's 16:9.
#include "ConverterFixture.h"

#include <cmath>
#include <fstream>

namespace {

using namespace Aster::SceneGraph;

// A triangle and a camera at (1, 2, 3), turned 45 degrees about +Y, with a
// vertical angle of 0.8 radians.
const char CameraModel[] = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"name":"Tri","mesh":0},
 {"name":"Cam","camera":0,"translation":[1,2,3],"rotation":[0,0.38268343,0,0.92387953]}],
"cameras":[{"type":"perspective","perspective":{"yfov":0.8,"aspectRatio":1.5,"znear":0.1,"zfar":100}}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";

constexpr float VerticalAt16x9 = 9.0f / 16.0f;

class CameraConvertTest : public ConverterTest {
protected:
    std::string WriteModel()
    {
        std::string path = (folder / "camera.gltf").string();
        std::ofstream(path) << CameraModel;
        return path;
    }

    // The player's camera choice: the node "Camera" and the CAM below it.
    static Camera* LensOf(Node* holder)
    {
        if (!holder || holder->type != NodeType::Transform)
            return nullptr;
        for (auto& child : static_cast<Transform*>(holder)->children)
            if (child->type == NodeType::Camera)
                return static_cast<Camera*>(child.get());
        return nullptr;
    }
};

TEST_F(CameraConvertTest, NamedCameraKeepsPlaceDirectionAndVerticalAngle)
{
    ASSERT_EQ(Convert(WriteModel(), "camera", {"--camera", "Cam"}), 0);
    NodeTree tree = LoadScene();
    ASSERT_TRUE(tree);
    Node* holder = FindByName(tree.root.get(), "Camera");
    Camera* lens = LensOf(holder);
    ASSERT_NE(lens, nullptr);

    Matrix4 world;
    AccumulateWorld(holder, world);
    const float eye[3] = {1, 2, 3};
    const float forward[3] = {-0.70710678f, 0, -0.70710678f};  // -Z turned 45 degrees about +Y
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(world[12 + i], eye[i], 1e-5);
        EXPECT_NEAR(-world[8 + i], forward[i], 1e-5);
        EXPECT_NEAR(world[4 + i], i == 1 ? 1.0f : 0.0f, 1e-5);  // up stays up
    }
    EXPECT_NEAR(lens->fov * VerticalAt16x9, 0.8f * 57.2957795f, 1e-3);
}

TEST_F(CameraConvertTest, OrbitCameraCirclesTheCentreOnceLookingAtIt)
{
    ASSERT_EQ(Convert(WriteModel(), "orbit", {"--add-camera", "orbit:2,0.5,4", "--fps", "10"}), 0);
    NodeTree tree = LoadScene();
    auto animation = LoadAnimation();
    ASSERT_TRUE(tree && animation);
    Node* holder = FindByName(tree.root.get(), "Camera");
    Camera* lens = LensOf(holder);
    ASSERT_NE(lens, nullptr);
    EXPECT_NEAR(lens->fov * VerticalAt16x9, 45.0f, 1e-3);
    const Aster::AnimationTrack* track = animation->Find("Camera");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->keys.size(), 41u);

    // The triangle spans (0,0,0) to (1,1,0): centre (0.5, 0.5, 0), radius
    // sqrt(0.5).
    const float centre[3] = {0.5f, 0.5f, 0};
    const float radius = std::sqrt(0.5f);
    for (size_t k : {size_t(0), size_t(10), size_t(25), size_t(40)}) {
        const Matrix4& m = track->keys[k].matrix;
        float toCentre[3], d2 = 0, horizontal2 = 0;
        for (int i = 0; i < 3; ++i) {
            toCentre[i] = centre[i] - m[12 + i];
            d2 += toCentre[i] * toCentre[i];
        }
        horizontal2 = d2 - toCentre[1] * toCentre[1];
        float d = std::sqrt(d2);
        EXPECT_NEAR(std::sqrt(horizontal2), 2 * radius, 1e-4) << k;
        EXPECT_NEAR(-toCentre[1], 0.5f * radius, 1e-4) << k;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(-m[8 + i], toCentre[i] / d, 1e-4) << k;  // looks at the centre
        EXPECT_NEAR(track->keys[k].value, lens->fov, 1e-4);  // the key carries the fov
    }
    for (int i = 12; i < 15; ++i)
        EXPECT_NEAR(track->keys[0].matrix[i], track->keys[40].matrix[i], 1e-4);  // once round
}

}  // namespace
