// Scene update: camera choice, look-at view, projection and the per-frame
// uniforms handed to the renderer.
#include "SceneLoadFixture.h"

#include "Scene/Projection.h"

#include <bit>
#include <cmath>

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

// A quarter turn about y, then a move: with sign 1 the local -Z axis points
// along world -X; sign -1 turns the other way.
Matrix4 QuarterTurnAboutY(float x, float y, float z, float sign = 1)
{
    Matrix4 m = Translation(x, y, z);
    m[0] = 0;
    m[2] = -sign;
    m[8] = sign;
    m[10] = 0;
    return m;
}

// Cameras of every kind: the default "Camera" transform at z = 5 (fov 60),
// "Side" turned to look along -X from x = 5 (fov 90), a bare Camera node
// "Lens", and an instance (empty name) after them.
std::string CamerasScene()
{
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    WriteCamera(writer, 1);
    writer.WriteTransform(1, "Side", QuarterTurnAboutY(5, 0, 0));
    writer.WriteCamera(2, "SideShape", 90.0f);
    writer.WriteCamera(1, "Lens", 30.0f);
    writer.WriteInstance(1, "Side");
    return Text(writer.Bytes());
}

class SceneUpdateTest : public SceneTest {
protected:
    void LoadCameras()
    {
        MountArchive(archive, {{"s\\c.MRZ", CamerasScene()}});
        Load("s\\c.MRZ");
        ASSERT_NE(Data().root, nullptr);
    }

    float VerticalFovDegrees() { return Vectors().at("vparam").z * 180.0f / 3.14159265f; }
};

}  // namespace

TEST_F(SceneUpdateTest, ProjectionFollowsTheViewportAndTheCameraFov)
{
    struct {
        int width, height;
        float verticalFov;
    } cases[] = {{640, 480, 45.0f}, {1280, 720, 33.75f}, {256, 256, 60.0f}};
    LoadCameras();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Data().width = c.width;
        Data().height = c.height;
        Update();
        const float aspect = float(c.width) / float(c.height);
        const float f = 1.0f / float(std::tan(double(c.verticalFov * 0.017453292f * 0.5f)));
        Matrix4 expected;
        for (float& e : expected.m)
            e = 0;
        expected[0] = f / aspect;
        expected[5] = f;
        expected[10] = std::bit_cast<float>(0xBF802BB9u);
        expected[11] = -1;
        expected[14] = std::bit_cast<float>(0xBE4CEFC7u);
        const Matrix4& proj = GlobalMatrix("proj");
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(proj[i]), std::bit_cast<uint32_t>(expected[i])) << "element " << i;
        ExpectVector(Vectors().at("vparam"), {0.1f, 150.0f, FovRadians(c.verticalFov), 1.0f}, 0);
    }
    Data().width = 640;
    Data().height = 480;
    Update();
    EXPECT_EQ(Vectors().at("vparam").z, 0.7853982f);
    EXPECT_FLOAT_EQ(GlobalMatrix("proj")[5], 1.0f / std::tan(22.5f * 3.14159265f / 180.0f));
}

TEST_F(SceneUpdateTest, CameraNameChoosesTheViewpoint)
{
    struct {
        const char* cameraName;
        Vector4 eye;
        Matrix4 view;
        float verticalFov;  // degrees, on 640 x 480
    } cases[] = {
        {"Camera", {0, 0, 5, 1}, Translation(0, 0, -5), 45.0f},
        {"Side", {5, 0, 0, 1}, QuarterTurnAboutY(0, 0, -5, -1), 67.5f},
        // Not a container: eye at the origin looking down -Z, fov unscaled.
        {"Lens", {0, 0, 0, 1}, Matrix4{}, 60.0f},
        {"", {0, 0, 0, 1}, Matrix4{}, 60.0f},  // the instance is the first empty name
        {"Nowhere", {0, 0, 5, 1}, Translation(0, 0, -5), 45.0f},
    };
    LoadCameras();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameraName);
        Update(c.cameraName);
        ExpectVector(Vectors().at("eyepos"), c.eye);
        ExpectMatrix(GlobalMatrix("view"), c.view);
        EXPECT_NEAR(VerticalFovDegrees(), c.verticalFov, 1e-4f);
    }
}

TEST_F(SceneUpdateTest, SceneWithoutCameraKeepsIdentityViewAndTheEarlierEyePosition)
{
    MountArchive(archive, {{"s\\n.MRZ", Text(BareTriangleScene().Bytes())}});
    Load("s\\n.MRZ");
    Data().renderer->SetGlobalVector("eyepos", {7, 8, 9, 1});
    Data().renderer->SetView(Translation(1, 2, 3));

    Update();
    ExpectVector(Vectors().at("eyepos"), {7, 8, 9, 1});
    ExpectMatrix(GlobalMatrix("view"), Matrix4{});
    EXPECT_EQ(Vectors().at("vparam").z, FovRadians(60.0f));
}

TEST_F(SceneUpdateTest, TimesAndParametersBecomeGlobalVectors)
{
    LoadCameras();
    Update("Camera", 1.25, 7.5, {{"extra", {1, 2, 3, 4}}});
    ExpectVector(Vectors().at("time"), {1.25f, 1.25f, 1.25f, 1.25f}, 0);
    ExpectVector(Vectors().at("demotime"), {7.5f, 7.5f, 7.5f, 7.5f}, 0);
    ExpectVector(Vectors().at("extra"), {1, 2, 3, 4}, 0);

    // A parameter of a built-in name replaces it for that update only.
    Update("Camera", 1.25, 7.5, {{"time", {9, 9, 9, 9}}});
    ExpectVector(Vectors().at("time"), {9, 9, 9, 9}, 0);
    Update("Camera", 2.0, 7.5);
    ExpectVector(Vectors().at("time"), {2, 2, 2, 2}, 0);
}

TEST(LookAt, ViewUndoesAnOrthonormalCameraPlacement)
{
    const Matrix4 placements[] = {Translation(0, 0, 5), QuarterTurnAboutY(5, 1, 0), Translation(-2, 3, 4)};
    for (const Matrix4& world : placements) {
        const Vector4 eye{world[12], world[13], world[14], 1};
        const Vector4 target{eye.x - world[8], eye.y - world[9], eye.z - world[10], 1};
        const Vector4 up{world[4], world[5], world[6], 0};
        ExpectMatrix(LookAt(eye, target, up) * world, Matrix4{});
    }
}
