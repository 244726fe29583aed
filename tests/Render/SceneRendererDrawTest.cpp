// The scene renderer drawing a triangle on the headless context: what each
// kind of material does to the pixels, the walk rules and the override.
#include "SceneRendererFixture.h"

#include "Gfx/Effect.h"
#include "Resource/ImageFixtures.h"
#include "Scene/MrzLoader.h"

#include <algorithm>
#include <memory>
#include <span>

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

// A 2 x 2 PNG with every pixel set to colour: 4 pixels of 3 bytes each, appended to rows as one
// flat run of 12 bytes.
std::string SolidPng(Rgb colour)
{
    PngFixture png;
    png.width = png.height = 2;
    for (int i = 0; i < 4; ++i)
        png.rows.insert(png.rows.end(), {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b)});
    return Text(EncodePng(png));
}

// An 8 x 8 JPEG of one colour: 64 pixels, 192 bytes.
std::string SolidJpeg(Rgb colour)
{
    JpegFixture jpeg;
    jpeg.width = jpeg.height = 8;
    for (int i = 0; i < 64; ++i)
        jpeg.pixels.insert(jpeg.pixels.end(), {uint8_t(colour.r), uint8_t(colour.g), uint8_t(colour.b)});
    return Text(EncodeJpeg(jpeg));
}

using SceneRendererDrawTest = SceneRendererTest;

}  // namespace

// Pixels show vertex colour times texel. Green (0,255,0) turns the vertex colour (200,100,50) into
// (0,100,0), and blue turns it into (0,0,50). A material "color" of (0.5,1,1,1) replaces the
// global white and halves red: (100,100,50).
TEST_F(SceneRendererDrawTest, MaterialsAndTexturesDecideTheColour)
{
    const Rgb green{0, 255, 0};
    const Rgb blue{0, 0, 255};
    struct Case {
        const char* name;
        bool hasMaterial;
        std::map<std::string, std::string> textures;  // sampler -> file
        Vector4 materialColour;  // the material's "color"; w = 0 leaves it unset
        Rgb expected;
        const char* logged;
    } cases[] = {
        // No material: no texture command, so the unbound unit 0 reads black.
        {"no material", false, {}, {}, kBlack, ""},
        {"no textures: white default", true, {}, {}, kVertexColour, ""},
        {"color_tex from a PNG", true, {{"color_tex", "green.png"}}, {}, {0, 100, 0}, ""},
        {"color_tex from a JPEG", true, {{"color_tex", "blue.jpg"}}, {}, {0, 0, 50}, ""},
        {"JPEG without its end marker", true, {{"color_tex", "noend.jpg"}}, {}, {0, 0, 50},
         "[WRN] Texture tex\\noend.jpg: the JPEG data ends without its end-of-image marker"},
        // Every sampler reads unit 0: the default bound to color_tex last wins.
        {"another sampler only", true, {{"detail", "green.png"}}, {}, kVertexColour, ""},
        {"missing file", true, {{"color_tex", "gone.png"}}, {}, kVertexColour,
         "[ERR] Load failed texture: tex\\gone.png: the archive holds no such file\n"},
        {"misspelt file", true, {{"color_tex", "Green.png"}}, {}, kVertexColour,
         "[ERR] Load failed texture: tex\\Green.png: the archive holds no such file (did you mean 'tex\\green.png'?)\n"},
        {"not an image", true, {{"color_tex", "junk.png"}}, {}, kVertexColour,
         "[ERR] Load failed texture: tex\\junk.png: not a PNG or JPEG that the player decodes\n"},
        {"material colour over the global one", true, {}, {0.5f, 1, 1, 1}, {100, 100, 50}, ""},
    };
    // Dropping the last two bytes removes the JPEG's end-of-image marker. The data before it still
    // decodes, as the expected colour shows.
    const std::string noEnd = SolidJpeg(blue);
    MountArchive(archive, {{"tex\\green.png", SolidPng(green)},
                  {"tex\\blue.jpg", SolidJpeg(blue)},
                  {"tex\\noend.jpg", noEnd.substr(0, noEnd.size() - 2)},
                  {"tex\\junk.png", "neither PNG nor JPEG"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer per case keeps earlier effects and textures from carrying over. The
        // "tex\" base path is put in front of each texture name, as the logged paths show.
        NewRenderer("tex\\");
        Material material("plain");
        for (const auto& [sampler, file] : c.textures)
            material.textureParams[sampler] = file;
        // A zero Vector4 has w = 0, so cases without a colour leave "color" unset and the global
        // white applies.
        if (c.materialColour.w != 0)
            material.vectorParams["color"] = c.materialColour;
        Load(c.hasMaterial ? TriangleScene(material) : BareTriangleScene());
        // find("") returns 0, so cases that expect no message pass this check trivially.
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // When a message is expected, its first and last positions must match, so it was logged
        // exactly once.
        if (*c.logged) {
            EXPECT_EQ(log.find(c.logged), log.rfind(c.logged)) << "logged once: " << log;
        }

        Draw();
        EXPECT_TRUE(PixelIs(kCentre, c.expected));
    }
}

// The screen's half-width of 2.887 units maps onto 128 pixels, about 44.3 pixels per unit, and y
// grows upward. kInsideRight (167,88) is world (0.9,-0.9), inside the triangle. kOutsideRight is x
// = 1.2, past the edge.
TEST_F(SceneRendererDrawTest, CameraPlacesTheTriangle)
{
    Load(TriangleScene());

    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
    EXPECT_TRUE(PixelIs(kInsideRight, kVertexColour));
    EXPECT_TRUE(PixelIs(kOutsideRight, kBlack));
    EXPECT_TRUE(PixelIs({10, 10}, kBlack));
}

// The indexed path adds binding and unbinding the index buffer, two commands more: 11 against 9.
TEST_F(SceneRendererDrawTest, MeshesWithAndWithoutIndicesRecordTheirDraws)
{
    // Effect, "color", "proj", "view", "world", the material's "color_tex",
    // then bind, (bind indices,) draw, unbind(, unbind indices).
    struct {
        std::vector<uint32_t> indices;
        int commands;
    } cases[] = {{{0, 1, 2}, 11}, {{}, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        NewRenderer();
        Load(TriangleScene(Material("plain"), c.indices));

        // Draw only records commands. The count is read before Execute runs them.
        renderer->Draw(tree.root.get(), Matrix4{}, nullptr);
        EXPECT_EQ(renderer->GetDrawList().CommandCount(), c.commands);
        renderer->GetDrawList().Execute();
        Draw();
        EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
    }
}

// Textures are counted by probing the names 1 to 4095, the same range that CountGLBuffers probes
// for buffers.
TEST_F(SceneRendererDrawTest, DestructionReleasesEveryBufferAndTexture)
{
    const auto countTextures = [] {
        int count = 0;
        for (GLuint name = 1; name < 4096; ++name)
            count += glIsTexture(name) ? 1 : 0;
        return count;
    };
    MountArchive(archive, {{"green.png", SolidPng({0, 255, 0})}});
    // The fixture's renderer is released first, so the baseline excludes its resources.
    renderer.reset();
    const int buffers = CountGLBuffers();
    const int textureCount = countTextures();

    renderer = std::make_unique<SceneRenderer>(*context, SceneSource{archive, effects, *textures});
    Material material("plain");
    material.textureParams["color_tex"] = "green.png";
    Load(TriangleScene(material));
    EXPECT_EQ(CountGLBuffers(), buffers + 2);      // vertices and indices
    EXPECT_EQ(countTextures(), textureCount + 2);  // the default and green.png

    // With the renderer gone, its buffers and its default texture are released. green.png stays,
    // since it belongs to the cache, until the cache itself is reset.
    renderer.reset();  // green.png belongs to the cache
    EXPECT_EQ(CountGLBuffers(), buffers);
    EXPECT_EQ(countTextures(), textureCount + 1);
    textures.reset();
    EXPECT_EQ(countTextures(), textureCount);
}

TEST_F(SceneRendererDrawTest, ChangedMeshIsRefilledWhileItsCountsFitAndRebuiltWhenNot)
{
    Load(TriangleScene());
    auto& mesh = static_cast<Geometry&>(*Find("tri"));
    // The vertex buffer's address is kept so the refill below can show the item was reused.
    const VertexBuffer* first = renderer->ItemsOf(mesh).at(0).vertexBuffer.get();
    const int buffers = CountGLBuffers();

    // Same counts: the item stays and takes the new vertices.
    for (MeshVertex& v : std::span(mesh.vertices.get(), mesh.vertexCount))
        v.position[0] += 1.4f;
    // needsUpload makes Prepare refill the existing buffer. Shifted by 1.4, pixel (190,106), world
    // (1.4,-0.5), is now inside the triangle and the centre is outside it.
    mesh.needsUpload = true;
    renderer->Prepare(tree.root.get());
    EXPECT_EQ(renderer->ItemsOf(mesh).at(0).vertexBuffer.get(), first);
    Draw();
    EXPECT_TRUE(PixelIs({190, 106}, kVertexColour));
    EXPECT_TRUE(PixelIs(kCentre, kBlack));

    // New counts: the old item and both its buffers go, one new item comes.
    mesh.Allocate(3, 0);
    const auto triangle = Triangle();
    std::copy(triangle.begin(), triangle.end(), mesh.vertices.get());
    renderer->Prepare(tree.root.get());
    ASSERT_EQ(renderer->ItemsOf(mesh).size(), 1u);
    EXPECT_EQ(renderer->ItemsOf(mesh).at(0).indexBuffer, nullptr);
    EXPECT_EQ(CountGLBuffers(), buffers - 1);
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
}

// "up" and "right" combine into a world offset of (1.4,1). The triangle's lower edge at local y =
// -1 lands on world y = 0, pixel row 128.
TEST_F(SceneRendererDrawTest, WorldMatricesComeFromTheTransformsAbove)
{
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "up", Translation(0, 1, 0));
    writer.WriteTransform(2, "right", Translation(1.4f, 0, 0));
    WriteTriangle(writer, 3);
    Load(writer);

    Draw();
    EXPECT_TRUE(PixelIs({190, 128}, kVertexColour));  // world (1.4, 0) is the triangle's (0, -1) side
    EXPECT_TRUE(PixelIs(kCentre, kBlack));
}

// The instance at depth 1 draws the hidden transform's children under root's identity matrix. The
// triangle appears at the centre, and nothing is drawn at the shifted spot.
TEST_F(SceneRendererDrawTest, InstanceDrawsItsTargetsChildrenInItsOwnPlace)
{
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "hiddenOriginal", Translation(1.4f, 0, 0));
    WriteTriangle(writer, 2);
    writer.WriteInstance(1, "hiddenOriginal");
    Load(writer);
    Find("hiddenOriginal")->visible = false;

    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));  // the target's own matrix is not applied
    EXPECT_TRUE(PixelIs({190, 106}, kBlack));
}

// Prepare builds items for the hidden triangle anyway, but Draw records nothing for it until it is
// visible again.
TEST_F(SceneRendererDrawTest, InvisibleTransformHidesItsSubtreeFromDrawButNotFromPrepare)
{
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "hidden");
    WriteTriangle(writer, 2);
    // The tree is loaded directly rather than through Load, so visibility can be set before
    // Prepare runs.
    tree = MrzLoader().Load(writer.Bytes());
    ASSERT_TRUE(tree);
    Find("hidden")->visible = false;
    renderer->Prepare(tree.root.get());

    EXPECT_EQ(renderer->ItemsOf(static_cast<Geometry&>(*Find("tri"))).size(), 1u);
    renderer->Draw(tree.root.get(), Matrix4{}, nullptr);
    EXPECT_EQ(renderer->GetDrawList().CommandCount(), 0);
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kBlack));

    Find("hidden")->visible = true;
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
}

// The left mesh's material "hull_metal" resolves to fx\metal.fx and draws blue. The right mesh has
// no material and samples the unbound unit 0, giving black. An override effect replaces both.
TEST_F(SceneRendererDrawTest, OverrideEffectDrawsEveryMesh)
{
    const Rgb blue{0, 0, 255};
    const Rgb red{255, 0, 0};
    MountArchive(archive, {{"fx\\metal.fx", FlatEffect(blue)}, {"fx\\override.fx", FlatEffect(red)}});
    renderer->SetBasePath("fx\\");
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, Material("hull_metal"));
    writer.WriteTransform(1, "left", Translation(-1.4f, 0, 0));
    writer.WriteMesh(2, TriangleMesh("metal", "hull_metal"));
    writer.WriteTransform(1, "right", Translation(1.4f, 0, 0));
    writer.WriteMesh(2, TriangleMesh("plain"));
    Load(writer);
    // (66,106) is world (-1.4,-0.5) and (190,106) is world (1.4,-0.5), inside the left and right
    // triangles.
    const Pixel left{66, 106}, right{190, 106};

    Draw();
    EXPECT_TRUE(PixelIs(left, blue));
    EXPECT_TRUE(PixelIs(right, kBlack));  // no material: unit 0 is unbound

    Effect overrideEffect(*context);
    ASSERT_TRUE(overrideEffect.Load(FlatEffect(red).c_str()));
    Draw(&overrideEffect);
    EXPECT_TRUE(PixelIs(left, red));
    EXPECT_TRUE(PixelIs(right, red));
}
