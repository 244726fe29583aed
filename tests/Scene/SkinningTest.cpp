#include "SceneTestUtil.h"

#include "Scene/AnimWriter.h"
#include "Scene/Animation.h"
#include "Scene/MrzWriter.h"
#include "Scene/Skinning.h"

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneTest;

namespace {

// A target mesh and its skinned source with `vertices` bind-pose vertices
// and no influences yet, both hanging below `parent`.
struct Skin {
    Geometry* target = new Geometry("target");
    GeometryCache* cache = new GeometryCache("skin");

    Skin(Group& parent, std::vector<MeshVertex> vertices, std::vector<Joint*> joints)
    {
        const auto count = static_cast<uint32_t>(vertices.size());
        target->Allocate(count, 0);
        cache->Allocate(count, 0);
        for (uint32_t v = 0; v < count; ++v) {
            cache->vertices[v] = vertices[v];
            cache->skin[v] = SkinWeights{};
            target->vertices[v] = Vertex(-99, -99, -99);  // junk, so a missed write shows
        }
        cache->joints = std::move(joints);
        cache->target = target;
        parent.AddChild(target);
        parent.AddChild(cache);
    }

    void Run()
    {
        target->needsUpload = false;
        SkinMesh(*cache);
    }

    Vector4 Position(uint32_t v) const
    {
        const float* p = target->DrawnPosition(v);
        return {p[0], p[1], p[2], 1};
    }
    Vector4 Normal(uint32_t v) const
    {
        const float* n = target->DrawnNormal(v);
        return {n[0], n[1], n[2], 0};
    }
};

void ExpectNear(const Vector4& actual, const Vector4& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

Vector4 Scaled(float w, const Vector4& v)
{
    return {w * v.x, w * v.y, w * v.z, w * v.w};
}

Vector4 Sum(const Vector4& a, const Vector4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

}  // namespace

TEST(SkinMesh, BlendsTheInfluencesUpToTheFirstNegligibleWeight)
{
    Group root("root");
    std::vector<Joint*> joints;
    for (int k = 0; k < 6; ++k) {
        joints.push_back(new Joint("j" + std::to_string(k), Translation(float(k), 0, 0) * RotationZ(15.0f * k)));
        joints.back()->inverseBind = Translation(0, -float(k), 0);
        root.AddChild(joints.back());
    }
    Skin skin(root, {Vertex(1, 2, 3), Vertex(4, 5, 6), Vertex(7, 8, 9)}, joints);
    skin.cache->vertices[0].normal[0] = 1;  // normal (1, 0, 1): not normalised afterwards either
    // Vertex 0: 0.75 on joint 2, 0.25 on joint 5, then a zero weight ending
    // the list before an index that no joint has.
    skin.cache->skin[0] = {{2, 5, 0, 200}, {0.75f, 0.25f, 0.0f, 1.0f}};
    // Vertex 1: the first weight is negligible already.
    skin.cache->skin[1] = {{1, 2}, {0.0009f, 1.0f}};
    // Vertex 2: all eight influences, the loop ends by its length.
    skin.cache->skin[2] = {{0, 1, 2, 3, 4, 5, 0, 1}, {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}};
    skin.Run();

    auto palette = [&](int k) { return joints[k]->local * joints[k]->inverseBind; };
    const Vector4 p0{1, 2, 3, 1};
    const Vector4 n0{1, 0, 1, 0};
    ExpectNear(skin.Position(0), Sum(Scaled(0.75f, palette(2) * p0), Scaled(0.25f, palette(5) * p0)));
    ExpectNear(skin.Normal(0), Sum(Scaled(0.75f, palette(2) * n0), Scaled(0.25f, palette(5) * n0)));
    ExpectNear(skin.Position(1), {0, 0, 0, 0});
    ExpectNear(skin.Normal(1), {0, 0, 0, 0});
    Vector4 expected{};
    for (int k : {0, 1, 2, 3, 4, 5, 0, 1})
        expected = Sum(expected, Scaled(0.125f, palette(k) * Vector4{7, 8, 9, 1}));
    ExpectNear(skin.Position(2), expected);

    for (uint32_t v = 0; v < 3; ++v) {  // the target takes the colour and uv as they are
        EXPECT_EQ(std::memcmp(skin.target->vertices[v].color, skin.cache->vertices[v].color, 4), 0);
        EXPECT_EQ(skin.target->vertices[v].uv[1], 0.75f);
    }
    EXPECT_TRUE(skin.target->needsUpload);
}

TEST(SkinMesh, MeshSpacePassesOverGroupsButTheJointChainStopsAtOne)
{
    // body (+10 x) { rig group { j (+1 x) }, skinGroup { target, skin } }
    Transform body("body", Translation(10, 0, 0));
    auto* rig = new Group("rig");
    body.AddChild(rig);
    auto* joint = new Joint("j", Translation(1, 0, 0));
    rig->AddChild(joint);
    auto* skinGroup = new Group("skinGroup");
    body.AddChild(skinGroup);
    Skin skin(*skinGroup, {Vertex(0, 0, 0)}, {joint});
    skin.cache->skin[0] = {{0}, {1}};
    skin.Run();

    // M = body (found through skinGroup); the chain of j is j alone (rig
    // stops it): M^-1 * j * M moves by 1, where body * j would move by 11.
    ExpectNear(skin.Position(0), {1, 0, 0, 1});
}

TEST(SkinMesh, NothingWithoutATargetAndAnEmptyTargetIsStillMarked)
{
    Group root("root");
    Skin none(root, {Vertex(1, 1, 1)}, {});
    none.cache->target = nullptr;
    none.Run();
    EXPECT_FALSE(none.target->needsUpload);
    EXPECT_EQ(none.target->DrawnPosition(0)[0], -99);

    Skin empty(root, {}, {});
    empty.Run();
    EXPECT_TRUE(empty.target->needsUpload);
}

TEST(SkinMesh, ASkinBelowAnAnimatedTransformUsesItsPreviousMatrix)
{
    // spin { skin } and a joint at the root whose inverse bind moves by +1 x.
    Group root("root");
    auto* joint = new Joint("j");
    joint->inverseBind = Translation(1, 0, 0);
    root.AddChild(joint);
    auto* spin = new Transform("spin");
    root.AddChild(spin);
    Skin skin(*spin, {Vertex(0, 0, 0)}, {joint});
    skin.cache->skin[0] = {{0}, {1}};
    const AnimationSet set({{"spin", {{RotationZ(90), 1}}, 1}});

    // The skin is reached before spin takes its track: the first update
    // still sees the loaded identity, the second sees the rotation, and
    // M^-1 * (+1 x) * M turns the offset by -90 degrees.
    Animate(set, 0.0, &root);
    ExpectNear(skin.Position(0), {1, 0, 0, 1});
    Animate(set, 0.0, &root);
    ExpectNear(skin.Position(0), {0, -1, 0, 1});
}

TEST(SkinMesh, LoadedSkinFollowsItsAnimatedJoint)
{
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteJoint(1, "arm");
    w.WriteMesh(1, {.name = "tri", .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}});
    w.WriteMeshCache(1, {.name = "tri_skin", .target = "tri",
                         .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)},
                         .joints = {{"arm", IdentityMatrix()}},
                         .skin = {{{0}, {1}}, {{0}, {1}}, {{0}, {0.5f}}}});
    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    AnimWriter anim(1, 2);
    anim.WriteTrack("arm", std::vector<AnimationKey>{{IdentityMatrix(), 1}, {Translation(0, 0, 4), 1}});
    auto set = ReadAnimationSet(anim.Bytes());
    ASSERT_TRUE(set);

    Animate(*set, 0.25, loaded.tree.root.get());  // joints come before the skin: half-way, z + 2
    const auto& tri = static_cast<const Geometry&>(*FindByName(loaded.tree.root.get(), "tri"));
    EXPECT_NEAR(tri.DrawnPosition(1)[0], 1, 1e-6f);
    EXPECT_NEAR(tri.DrawnPosition(1)[2], 2, 1e-6f);
    EXPECT_NEAR(tri.DrawnPosition(2)[1], 0.5f, 1e-6f);
    EXPECT_NEAR(tri.DrawnPosition(2)[2], 1, 1e-6f);
}

TEST(SkinMesh, EveryInfluenceCountBlendsAsTheListSays)
{
    // Each mesh's vertices use up to `count` influences, so each count runs
    // its own loop; vertex 1 has fewer and vertex 2 none at all.
    Group root("root");
    std::vector<Joint*> joints;
    for (int k = 0; k < 8; ++k) {
        joints.push_back(new Joint("j" + std::to_string(k), Translation(0, float(k), 0) * RotationZ(20.0f * k)));
        root.AddChild(joints.back());
    }
    const Vector4 p{1, 2, 3, 1};
    const Vector4 n{0, 0, 1, 0};
    for (int count = 1; count <= MaxInfluences; ++count) {
        SCOPED_TRACE(count);
        Skin skin(root, {Vertex(p.x, p.y, p.z), Vertex(p.x, p.y, p.z), Vertex(p.x, p.y, p.z)}, joints);
        SkinWeights full{};
        for (int i = 0; i < count; ++i) {
            full.indices[i] = uint8_t(7 - i);
            full.weights[i] = 0.1f * float(i + 1);
        }
        skin.cache->skin[0] = full;
        skin.cache->skin[1] = {{3}, {0.5f}};
        skin.Run();

        Vector4 position{}, normal{};
        for (int i = 0; i < count; ++i) {
            position = Sum(position, Scaled(full.weights[i], joints[7 - i]->local * p));
            normal = Sum(normal, Scaled(full.weights[i], joints[7 - i]->local * n));
        }
        ExpectNear(skin.Position(0), position);
        ExpectNear(skin.Normal(0), normal);
        ExpectNear(skin.Position(1), Scaled(0.5f, joints[3]->local * p));
        ExpectNear(skin.Position(2), {0, 0, 0, 0});
        ExpectNear(skin.Normal(2), {0, 0, 0, 0});
    }
}

TEST(CheckSkin, LeavesOutBadInfluencesAndSkinsTheRest)
{
    // Joints a and b, and a slot whose joint is not in the scene. Every
    // vertex has one good influence of weight 0.5 on a (+1 x), which alone
    // moves its bind position (0, 0, 0) to (0.5, 0, 0); b moves by +2 x.
    const float nan = std::nanf(""), inf = INFINITY;
    struct {
        const char* what;
        SkinWeights skin;
        float x;  // where the vertex ends up
    } cases[] = {
        {"only good influences", {{0, 1}, {0.5f, 0.25f}}, 1.0f},
        {"index beyond the joints", {{0, 7, 1}, {0.5f, 1, 0.25f}}, 1.0f},
        {"empty joint slot", {{2, 0}, {1, 0.5f}}, 0.5f},
        {"weight not a number", {{0, 1, 1}, {0.5f, nan, 0.25f}}, 1.0f},
        {"infinite weight", {{1, 0}, {inf, 0.5f}}, 0.5f},
        // Below the negligible weight, -inf ends the list as any small
        // weight does: what follows is not read, so not counted either.
        {"negative infinity ends the list", {{0, 1, 7}, {0.5f, -inf, 1}}, 0.5f},
    };
    MeshCacheRecord record{.name = "skin", .target = "target",
                           .joints = {{"a", IdentityMatrix()}, {"b", IdentityMatrix()}, {"missing", IdentityMatrix()}}};
    for (const auto& c : cases) {
        record.vertices.push_back(Vertex(0, 0, 0));
        record.skin.push_back(c.skin);
    }
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteJoint(1, "a", Translation(1, 0, 0));
    w.WriteJoint(1, "b", Translation(2, 0, 0));
    w.WriteMesh(1, {.name = "target", .vertices = record.vertices});
    w.WriteMeshCache(1, record);
    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    EXPECT_EQ(loaded.log, "[ERR] Not found Joint:missing\n\n"
                          "[WRN] Skinned mesh skin: 4 influences name a joint it does not have or have a weight "
                          "that is not finite; they are left out.\n\n");

    const auto& cache = static_cast<const GeometryCache&>(*FindByName(loaded.tree.root.get(), "skin"));
    ASSERT_NE(cache.target, nullptr);
    CaptureStdout quiet;
    Animate(AnimationSet(std::vector<AnimationTrack>{}), 0, loaded.tree.root.get());
    EXPECT_EQ(quiet.Finish(), "");  // checked once, at load
    for (size_t v = 0; v < std::size(cases); ++v) {
        SCOPED_TRACE(cases[v].what);
        const float* position = cache.target->DrawnPosition(v);
        EXPECT_NEAR(position[0], cases[v].x, 1e-6f);
        EXPECT_EQ(position[1], 0);
        EXPECT_EQ(position[2], 0);
    }
}
