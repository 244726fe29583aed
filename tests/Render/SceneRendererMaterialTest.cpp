// Materials name their effect after the last "_" of their name; which
// effect each mesh ends up with, and what is logged on the way.
#include "SceneRendererFixture.h"

#include "Gfx/Effect.h"

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

const Rgb kBlue{0, 0, 255};
const Rgb kRed{255, 0, 0};

// The search resumes one past each match's start, so overlapping matches count: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Mounts two flat-colour effects and one whose shader cannot link.
class SceneRendererMaterialTest : public SceneRendererTest {
protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        // If the base SetUp failed fatally, the renderer may not exist, so the rest is skipped.
        if (HasFatalFailure())
            return;
        renderer->SetBasePath("fx\\");
        MountArchive(archive, {{"fx\\metal.fx", FlatEffect(kBlue)},
                      {"fx\\glass.fx", FlatEffect(kRed)},
                      {"fx\\broken.fx", "VertexShader = [[ void main(void) { nonsense } ]]"}});
    }

    // The effect of the named mesh's first draw item, or null when it has none. The name must be
    // found.
    Effect* EffectOfMesh(const std::string& name)
    {
        const auto& items = renderer->ItemsOf(static_cast<Geometry&>(*Find(name)));
        return items.empty() ? nullptr : items.front().effect;
    }
};

}  // namespace

TEST_F(SceneRendererMaterialTest, EffectIsNamedAfterTheLastUnderscore)
{
    // "plain" has no underscore, so nothing is stored. "hull_" stores an empty effect name, and
    // the file fx\.fx fails to load. For a missing or broken file the default effect is stored
    // under the name. A broken shader logs a link error and still logs "Loaded Shader".
    struct {
        const char* material;
        const char* effect;  // stored effect name, or null for none
        bool usesDefault;    // the stored entry is the default effect
        const char* logged;
        Rgb colour;
    } cases[] = {
        {"hull_metal", "metal", false, "[INF] Material = hull_metal - Loaded Shader: metal.fx", kBlue},
        {"a_b_glass", "glass", false, "[INF] Material = a_b_glass - Loaded Shader: glass.fx", kRed},
        {"plain", nullptr, true, "", kVertexColour},
        {"hull_", "", true, "Failed load from QDB : fx\\.fx", kVertexColour},
        {"hull_missing", "missing", true, "Failed load from QDB : fx\\missing.fx", kVertexColour},
        {"hull_broken", "broken", true,
         "[ERR] error link shader > broken.fx\n\n[INF] Material = hull_broken - Loaded Shader: broken.fx", kVertexColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        NewRenderer("fx\\");
        Load(TriangleScene(Material(c.material)));

        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Looks up "" when no effect is expected, which must find nothing.
        Effect* stored = renderer->FindEffect(c.effect ? c.effect : "");
        EXPECT_EQ(stored != nullptr, c.effect != nullptr);
        // A mesh uses the stored effect, or the default effect when nothing is stored.
        EXPECT_EQ(EffectOfMesh("tri"), stored ? stored : &renderer->DefaultEffect());
        if (stored) {
            EXPECT_EQ(stored == &renderer->DefaultEffect(), c.usesDefault);
        }
        Draw();
        EXPECT_TRUE(PixelIs(kCentre, c.colour));
    }
}

// Two materials share the suffix "metal", so one effect is loaded and only the first material
// reports it.
TEST_F(SceneRendererMaterialTest, MaterialsWithOneSuffixShareOneEffectAndLogOnce)
{
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, Material("hull_metal"));
    writer.WriteMaterial(1, Material("rim_metal"));
    writer.WriteMesh(1, TriangleMesh("hull", "hull_metal"));
    writer.WriteMesh(1, TriangleMesh("rim", "rim_metal"));
    Load(writer);

    EXPECT_EQ(Count(log, "Loaded Shader"), 1) << log;
    EXPECT_EQ(Count(log, "hull_metal - Loaded Shader: metal.fx"), 1) << log;
    ASSERT_NE(renderer->FindEffect("metal"), nullptr);
    EXPECT_EQ(EffectOfMesh("hull"), renderer->FindEffect("metal"));
    EXPECT_EQ(EffectOfMesh("rim"), renderer->FindEffect("metal"));
}

// A missing file is read and reported once, not by every material naming it
// at every frame; the default effect stands in.
TEST_F(SceneRendererMaterialTest, MissingEffectFileIsReadOnce)
{
    // The default effect is stored under "missing" on the first failure. Later materials and the
    // three extra Prepare calls find it in the store instead of reading the file again.
    MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteMaterial(1, Material("a_missing"));
    writer.WriteMaterial(1, Material("b_missing"));
    Load(writer);
    CaptureStdout capture;
    for (int frame = 0; frame < 3; ++frame)
        renderer->Prepare(tree.root.get());
    // Appends the loop's output to what Load already captured.
    log += capture.Finish();

    EXPECT_EQ(Count(log, "Failed load from QDB : fx\\missing.fx"), 1) << log;
    EXPECT_EQ(renderer->FindEffect("missing"), &renderer->DefaultEffect());
}

// The depth-0 material is read before the mesh, so the mesh can name it. The walk reaches the mesh
// before the in-tree copy, so the mesh keeps the default effect even though "metal" is loaded
// later in the same walk.
TEST_F(SceneRendererMaterialTest, MeshBeforeItsMaterialInTheWalkKeepsTheDefaultEffect)
{
    MrzWriter writer;
    writer.WriteMaterial(0, Material("hull_metal"));  // read first, so the mesh can name it
    writer.WriteGroup(0, "root");
    writer.WriteMesh(1, TriangleMesh("tri", "hull_metal"));
    writer.WriteMaterial(1, Material("hull_metal"));
    Load(writer);

    ASSERT_NE(renderer->FindEffect("metal"), nullptr);
    EXPECT_EQ(EffectOfMesh("tri"), &renderer->DefaultEffect());
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
}

// A material outside the tree is never prepared, so nothing is logged, no effect is loaded and
// fx\green.png is never read. Its "color" still scales the draw: (200,100,50) times (0.5,1,1)
// gives (100,100,50).
TEST_F(SceneRendererMaterialTest, MaterialOutsideTheTreeIsNeverPrepared)
{
    MountArchive(archive, {{"fx\\metal.fx", FlatEffect(kBlue)}, {"fx\\green.png", "never read"}});
    Material outside("hull_metal");
    outside.vectorParams["color"] = {0.5f, 1, 1, 1};
    outside.textureParams["color_tex"] = "green.png";
    MrzWriter writer;
    writer.WriteMaterial(0, outside);
    writer.WriteGroup(0, "root");
    writer.WriteMesh(1, TriangleMesh("tri", "hull_metal"));
    Load(writer);

    EXPECT_EQ(log, "");
    EXPECT_EQ(renderer->FindEffect("metal"), nullptr);
    EXPECT_EQ(EffectOfMesh("tri"), &renderer->DefaultEffect());
    // Its vector still applies; its sampler gets the white default texture.
    Draw();
    EXPECT_TRUE(PixelIs(kCentre, {100, 100, 50}));
}
