/*
 * Tests the scene graph's ownership, lookup, world-matrix accumulation, geometry allocation and
 * material accessors, and the draw walk through instances. Trees are built with raw new and
 * AddChild, which gives each child one counted reference from its parent; the root is held by a
 * unique_ptr or lives on the stack at count zero. Traced nodes add their name to a shared list
 * when destroyed, so a test can compare the order of destruction. Drawn runs WalkDrawn from the
 * identity matrix and records each drawn mesh with its world x translation.
 */
#include "SceneTestUtil.h"

#include "Scene/DrawWalk.h"

#include <memory>

using namespace Aster::SceneGraph;
using namespace SceneTest;

namespace {

// A node that notes its destruction in a shared list.
template <class Base>
struct Traced : Base {
    // Base is default-constructed, so the name is set on the inherited member in the body.
    Traced(std::string name, std::vector<std::string>& log) : log(log) { this->name = std::move(name); }
    // This body runs before Base's destructor, so the name is logged before the node's children
    // are torn down.
    ~Traced() override { log.push_back(this->name); }
    // A reference: the list must outlive every traced node that logs into it.
    std::vector<std::string>& log;
};

}  // namespace

TEST(SceneGraph, DestroyingTheRootDestroysEachSubtreeBeforeTheNextSibling)
{
    std::vector<std::string> destroyed;
    auto root = std::make_unique<Traced<Group>>("root", destroyed);
    auto* a = new Traced<Transform>("a", destroyed);
    root->AddChild(a);
    a->AddChild(new Traced<Camera>("a1", destroyed));
    a->AddChild(new Traced<Geometry>("a2", destroyed));
    root->AddChild(new Traced<Material>("b", destroyed));

    // The unique_ptr holding root is not a counted reference; a is counted once, by its link from
    // root.
    EXPECT_EQ(root->RefCount(), 0);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(a->parent, root.get());
    root.reset();
    // Each node logs before its base destroys its children, so the order is pre-order: a parent
    // before its children, and a's whole subtree before its sibling b.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "a", "a1", "a2", "b"}));
}

TEST(SceneGraph, ACountedReferenceKeepsANodeAliveAfterItsParent)
{
    std::vector<std::string> destroyed;
    auto root = std::make_unique<Group>("root");
    auto* child = new Traced<Camera>("kept", destroyed);
    root->AddChild(child);
    // The second reference raises the count to 2, so root's release leaves it at 1 and the node
    // survives.
    Ref<Node> extra(child);

    root.reset();
    EXPECT_TRUE(destroyed.empty());
    extra.Reset();
    EXPECT_EQ(destroyed, std::vector<std::string>{"kept"});
}

TEST(SceneGraph, FindByNameReturnsTheFirstMatchOfAnyTypeDepthFirst)
{
    Group root("root");
    auto* group = new Group("g");
    root.AddChild(group);
    auto* material = new Material("Camera");
    group->AddChild(material);
    auto* transform = new Transform("Camera");
    root.AddChild(transform);
    auto* camera = new Camera("Camera");
    transform->AddChild(camera);

    // The search is depth-first in child order, so g's subtree comes before transform and the
    // Material named "Camera" wins. The root itself can match, names compare case by case, and a
    // null root gives null.
    EXPECT_EQ(FindByName(&root, "Camera"), material);
    EXPECT_EQ(FindByName(&root, "root"), &root);
    EXPECT_EQ(FindByName(&root, "camera"), nullptr);
    EXPECT_EQ(FindByName(nullptr, "Camera"), nullptr);
    // The type filter skips the material, and the transform is reached before its child camera.
    EXPECT_EQ(FindByTypeAndName(&root, NodeType::Transform, "Camera"), transform);
    EXPECT_EQ(FindByTypeAndName(&root, NodeType::Camera, "Camera"), camera);
    EXPECT_EQ(FindByTypeAndName(&root, NodeType::Joint, "Camera"), nullptr);
}

TEST(SceneGraph, AccumulateWorld)
{
    Transform root("root", Translation(1, 0, 0));
    auto* group = new Group("g");
    root.AddChild(group);
    auto* joint = new Joint("j", Scaling(2, 2, 2));
    group->AddChild(joint);
    auto* camera = new Camera("Camera");
    joint->AddChild(camera);

    const Matrix4 start = Translation(0, 0, 7);
    struct {
        const Node* node;
        Matrix4 expected;
    } cases[] = {
        {&root, start * Translation(1, 0, 0)},
        {group, start * Translation(1, 0, 0)},
        {joint, start * Translation(1, 0, 0) * Scaling(2, 2, 2)},
        {camera, start},  // not a container: nothing at all, not even its parents
        {nullptr, start},
    };
    for (const auto& c : cases) {
        // For joint the product is start * Translation(1, 0, 0) * Scaling(2, 2, 2); the group adds
        // nothing. Tolerance 0 demands exact equality.
        Matrix4 m = start;
        AccumulateWorld(c.node, m);
        ExpectNear(m, c.expected, 0);
    }
}

TEST(SceneGraph, IndexWidthFollowsTheVertexCountOnly)
{
    struct {
        uint32_t vertexCount, indexCount;
        int width;
    } cases[] = {{65535, 3, 2}, {65536, 3, 4}, {3, 0, 0}, {70000, 0, 0}, {0, 3, 2}};
    for (const auto& c : cases) {
        Geometry mesh;
        mesh.Allocate(c.vertexCount, c.indexCount);
        EXPECT_EQ(mesh.IndexWidth(), c.width) << c.vertexCount << " vertices";
        // An index array exists only when indexCount is above zero, and every Allocate sets
        // needsUpload.
        EXPECT_EQ(mesh.indices != nullptr, c.indexCount > 0);
        EXPECT_TRUE(mesh.needsUpload);
    }
}

TEST(SceneGraph, GeometryCacheAllocatesOneSkinRecordPerVertex)
{
    GeometryCache cache;
    cache.Allocate(5, 3);
    ASSERT_NE(cache.skin, nullptr);
    // Writing weight 7 of record 4 needs at least eight weights in each of five records.
    cache.skin[4].weights[7] = 1.0f;  // the last record is there
    EXPECT_EQ(cache.vertexCount, 5u);
    EXPECT_EQ(cache.indexCount, 3u);
}

TEST(SceneGraph, MaterialAccessorsGoInNameOrderAndStopAtTheSize)
{
    Material material("m");
    material.vectorParams["zeta"] = {1, 0, 0, 0};
    material.vectorParams["alpha"] = {2, 0, 0, 0};
    material.matrixParams["only"] = Translation(1, 2, 3);
    material.textureParams["color_tex"] = "a.png";
    material.textureParams["b_tex"] = "b.png";

    ASSERT_NE(material.VectorParamAt(0), nullptr);
    // Entries come in key order, so "alpha" precedes "zeta" whatever the insertion order.
    EXPECT_EQ(material.VectorParamAt(0)->first, "alpha");
    EXPECT_EQ(material.VectorParamAt(1)->second.x, 1);
    EXPECT_EQ(material.VectorParamAt(2), nullptr);
    // Element 13 is the y translation, 2.
    EXPECT_EQ(material.MatrixParamAt(0)->second[13], 2);
    EXPECT_EQ(material.MatrixParamAt(1), nullptr);
    EXPECT_EQ(material.TextureParamAt(0)->second, "b.png");
    EXPECT_EQ(material.TextureParamAt(2), nullptr);
    EXPECT_EQ(material.primitiveMode, 4);
}

namespace {

std::vector<std::pair<std::string, float>> Drawn(Node* root)
{
    std::vector<std::pair<std::string, float>> drawn;  // mesh name and world x offset
    WalkDrawn(root, IdentityMatrix(), [&](Geometry& mesh, const Matrix4& world) {
        // world[12] is the x translation.
        drawn.emplace_back(mesh.name, world[12]);
    });
    return drawn;
}

}  // namespace

TEST(DrawWalk, InstanceDrawsTheVisibleChildrenOfAnInvisibleTarget)
{
    Group root("root");
    auto* target = new Transform("t", Translation(100, 0, 0));
    target->visible = false;
    root.AddChild(target);
    target->AddChild(new Geometry("shown"));
    auto* hidden = new Geometry("hidden");
    hidden->visible = false;
    target->AddChild(hidden);
    auto* placed = new Transform("placed", Translation(5, 0, 0));
    root.AddChild(placed);
    auto* instance = new Instance("t");
    instance->target = target;
    placed->AddChild(instance);

    using Draws = std::vector<std::pair<std::string, float>>;
    // The invisible target is skipped where it stands. Through the instance, its visible child
    // draws at the instance's +5, without the target's +100, and the hidden child stays hidden.
    EXPECT_EQ(Drawn(&root), (Draws{{"shown", 5}}));  // the target's own matrix is not applied
}

TEST(DrawWalk, InstanceInsideItsOwnTargetIsCutOff)
{
    Group root("root");
    auto* a = new Transform("a", Translation(1, 0, 0));
    auto* b = new Transform("b", Translation(10, 0, 0));
    root.AddChild(a);
    root.AddChild(b);
    auto* toB = new Instance("b");
    toB->target = b;
    a->AddChild(toB);
    a->AddChild(new Geometry("ma"));
    auto* toA = new Instance("a");
    toA->target = a;
    b->AddChild(toA);
    auto* self = new Instance("b");
    self->target = b;
    b->AddChild(self);

    // Each path stops where an instance would expand inside itself: ma is
    // drawn directly once, and four times through chains of distinct instances.
    const auto drawn = Drawn(&root);
    // The five copies are ma under a, and ma reached through toB then toA, toB then self then toA,
    // toA alone, and self then toA; any path that would meet the same instance twice ends there.
    EXPECT_EQ(drawn.size(), 5u);
    for (const auto& [name, x] : drawn)
        EXPECT_EQ(name, "ma");
}
