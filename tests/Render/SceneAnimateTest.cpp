// A scene file made by the writer, loaded, animated and drawn: moving and
// hiding transforms, and a skinned mesh refilled every frame.
#include "SceneLoadFixture.h"

#include "Resource/ImageFixtures.h"
#include "Scene/Animation.h"

#include <vector>

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

const Rgb kGreenTexel{0, 100, 0};  // the vertex colour through a green texture
const Pixel kRightOfCentre{190, 106};  // world (1.4, -0.5)

// Appends four RGB triples of pure green, one for each pixel of the 2x2 image, before encoding.
std::string GreenPng()
{
    PngFixture png;
    png.width = png.height = 2;
    for (int i = 0; i < 4; ++i)
        png.rows.insert(png.rows.end(), {0, 255, 0});
    return Text(EncodePng(png));
}

// White colour times the green texture leaves the texture alone; the name "plain" is the one the
// test meshes ask for.
void WriteGreenMaterial(MrzWriter& writer, uint8_t depth)
{
    Material material("plain");
    material.vectorParams["color"] = {1, 1, 1, 1};
    material.textureParams["color_tex"] = "green.png";
    writer.WriteMaterial(depth, material);
}

class SceneAnimateTest : public SceneTest {
protected:
    // Sets the scene's width and height to the headless surface so pixel positions match the
    // screen read back.
    void LoadSquare(const std::string& path)
    {
        Load(path);
        ASSERT_NE(Data().root, nullptr) << log;
        Data().width = kHeadlessWidth;
        Data().height = kHeadlessHeight;
    }
};

}  // namespace

TEST_F(SceneAnimateTest, AnimatedTransformMovesAndHidesTheTriangle)
{
    MrzWriter scene;
    scene.WriteGroup(0, "root");
    WriteCamera(scene, 1);
    WriteGreenMaterial(scene, 1);
    // The mesh is written at depth 2 below this transform, so the animation track named "mover"
    // moves it.
    scene.WriteTransform(1, "mover");
    scene.WriteMesh(2, TriangleMesh("tri", "plain"));
    AnimWriter animation(1, 1);
    // Three keys: identity, a 1.4 shift right, and the same shift with 0.4 as its second value,
    // which the frame table expects to draw nothing.
    const AnimationKey keys[] = {{Matrix4{}, 1.0f}, {Translation(1.4f, 0, 0), 1.0f}, {Translation(1.4f, 0, 0), 0.4f}};
    animation.WriteTrack("mover", keys);
    MountArchive(archive, {{"scenes\\demo\\tri.MRZ", Text(scene.Bytes())},
                  {"scenes\\demo\\tri_mrz.anim", Text(animation.Bytes())},
                  {"scenes\\demo\\green.png", GreenPng()}});
    LoadSquare("scenes\\demo\\tri.MRZ");
    EXPECT_EQ(log, "");

    struct {
        double time;
        Rgb centre, right;
    } frames[] = {{0.0, kGreenTexel, kBlack}, {1.0, kBlack, kGreenTexel}, {2.0, kBlack, kBlack}, {0.0, kGreenTexel, kBlack}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.time);
        Update("Camera", frame.time);
        Draw();
        EXPECT_TRUE(PixelIs(kCentre, frame.centre));
        EXPECT_TRUE(PixelIs(kRightOfCentre, frame.right));
    }
}

TEST_F(SceneAnimateTest, SkinnedMeshMovesEveryFrameWithoutNewBuffers)
{
    constexpr int kFrames = 100;
    MrzWriter scene;
    scene.WriteGroup(0, "root");
    WriteCamera(scene, 1);
    WriteGreenMaterial(scene, 1);
    scene.WriteJoint(1, "bone");
    scene.WriteMesh(1, TriangleMesh("skin", "plain"));
    SkinWeights toBone{};
    // Weight 1 on joint 0 for all three vertices makes the skin follow the bone exactly.
    toBone.weights[0] = 1.0f;
    scene.WriteMeshCache(1, {.name = "source",
                             .target = "skin",
                             .vertices = Triangle(),
                             .indices = {0, 1, 2},
                             .joints = {{.name = "bone"}},
                             .skin = {toBone, toBone, toBone}});
    AnimWriter animation(0, kFrames);
    std::vector<AnimationKey> keys;
    for (int k = 0; k < kFrames; ++k)
        keys.push_back({Translation(1.4f * k / (kFrames - 1), 0, 0), 1.0f});
    animation.WriteTrack("bone", keys);
    MountArchive(archive, {{"s\\skin.MRZ", Text(scene.Bytes())},
                  {"s\\skin_mrz.anim", Text(animation.Bytes())},
                  {"s\\green.png", GreenPng()}});
    LoadSquare("s\\skin.MRZ");
    EXPECT_EQ(log, "");
    auto& skin = static_cast<Geometry&>(*Find("skin"));

    Update("Camera", 0.0);
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kGreenTexel));
    // Taken after the first draw, so the 99 later frames must neither create GL buffers nor
    // replace this item's vertex buffer.
    const int buffers = CountGLBuffers();
    const VertexBuffer* vertexBuffer = Data().renderer->ItemsOf(skin).at(0).vertexBuffer.get();

    for (int frame = 1; frame < kFrames; ++frame) {
        Update("Camera", double(frame) / kFrames);
        Draw();
    }
    EXPECT_EQ(CountGLBuffers(), buffers);
    ASSERT_EQ(Data().renderer->ItemsOf(skin).size(), 1u);
    EXPECT_EQ(Data().renderer->ItemsOf(skin).at(0).vertexBuffer.get(), vertexBuffer);
    // Vertex 0 starts at x=-1 and must end shifted by the full 1.4.
    EXPECT_NEAR(skin.DrawnPosition(0)[0], -1.0f + 1.4f, 1e-4f);
    EXPECT_TRUE(PixelIs(kCentre, kBlack));
    EXPECT_TRUE(PixelIs(kRightOfCentre, kGreenTexel));
}
