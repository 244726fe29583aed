/*
 * Tests LoadMrz, which parses an MRZ file of depth-tagged records into a node tree, nodes kept
 * outside the tree and a log of error lines, and WriteMrz, which must give back the same bytes.
 * Files are built with MrzWriter, or with raw ByteWriter bodies passed to WriteRecord for data the
 * typed writers do not produce. After placing records by depth, the loader links names: meshes to
 * materials read before them, instances to transforms anywhere in the finished tree, and skinned
 * caches to joints and an earlier target mesh.
 */
#include "SceneTestUtil.h"

#include "Core/ByteWriter.h"
#include "Scene/MrzWriter.h"

#include <sstream>

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneTest;

namespace {

// Writes records from a list such as "G0 G1 M2": a kind letter and a depth
// each, named by their position in the list. G group, T transform,
// J joint, C camera, A material, M mesh.
std::vector<uint8_t> RecordsFile(const std::string& records)
{
    // Each word is a kind letter followed by its depth digits, and the node's name is its index in
    // the list; X writes a record with tag XYZ and an empty body.
    MrzWriter writer;
    std::istringstream in(records);
    std::string record;
    for (int i = 0; in >> record; ++i) {
        const auto depth = static_cast<uint8_t>(std::stoi(record.substr(1)));
        const std::string name = std::to_string(i);
        switch (record[0]) {
        case 'G': writer.WriteGroup(depth, name); break;
        case 'T': writer.WriteTransform(depth, name); break;
        case 'J': writer.WriteJoint(depth, name); break;
        case 'C': writer.WriteCamera(depth, name); break;
        case 'A': writer.WriteMaterial(depth, Material(name)); break;
        case 'M': writer.WriteMesh(depth, MeshRecord{.name = name}); break;
        case 'X': writer.WriteRecord("XYZ", depth, {}); break;
        }
    }
    return writer.Bytes();
}

}  // namespace

TEST(MrzLoader, DepthsPlaceRecordsOrFailTheLoad)
{
    // The cases pin the depth rules. A record may sit at most one level below the one before it,
    // meshes and cameras take no children, and a second depth-0 group fails, with the layout
    // choosing which of the two messages is logged. Depth-0 materials before the root go outside,
    // and in M0 A0 the material becomes the root with the mesh outside. An unknown tag stops
    // reading with no message and keeps what came before.
    struct {
        const char* records;
        const char* tree;  // Describe() of the root, or "" when the load fails
        const char* error;  // the logged message, or "" for none
        // Count of nodes loaded but left outside the tree.
        size_t outside = 0;
    } cases[] = {
        {"G0 G1 G2 G3 G1", "0(1(2(3)),4)", ""},
        {"G0 G1 G2 G3 G2", "0(1(2(3),4))", ""},
        {"T0 J1 C2 M1", "0(1(2),3)", ""},
        {"G0 G2", "", "Invalid hierarchy or broken format."},
        {"G1", "", "Invalid hierarchy or broken format."},
        {"M0 G1", "", "Invalid hierarchy or broken format."},
        {"G0 M1 G2", "", "Invalid hierarchy"},
        {"G0 C1 C2", "", "Invalid hierarchy"},
        {"G0 G1 G0", "", "Invalid hierarchy"},
        {"G0 G0", "", "Invalid hierarchy"},
        {"A0 A0 G0 M1", "2(3)", "", 2},
        {"M0", "0", ""},
        {"M0 A0", "1", "", 1},
        {"G0 G1 X1 G1", "0(1)", ""},  // an unknown tag ends the records
        {"X0 G0", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        Loaded loaded = LoadMrz(RecordsFile(c.records));
        EXPECT_EQ(loaded.tree ? Describe(loaded.tree.root.get()) : "", c.tree);
        EXPECT_EQ(loaded.log, *c.error ? "[ERR] " + std::string(c.error) + "\n\n" : "");
        EXPECT_EQ(loaded.tree.outside.size(), c.outside);
        // A failed load keeps no outside nodes either.
        if (!loaded.tree) {
            EXPECT_TRUE(loaded.tree.outside.empty());
        }
    }
}

TEST(MrzLoader, RefusesAWrongHeader)
{
    // Both headers are refused with the same message: eight bytes starting with MRZ, and a
    // two-byte file.
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{'M', 'R', 'Z', 1, 0, 0, 0, 0}, std::vector<uint8_t>{'M', 'R'}}) {
        Loaded loaded = LoadMrz(bytes);
        EXPECT_FALSE(loaded.tree);
        EXPECT_EQ(loaded.log, "[ERR] Invalid header\n\n");
    }
}

// A material is resolved by name at the moment the mesh is read: a takes the first shiny_metal,
// kept outside because it precedes the root, and b takes the second, which is in the tree. An
// unknown or empty material name gives null without a log line.
TEST(MrzLoader, MeshesTakeTheLatestMaterialOfTheirNameReadBeforeThem)
{
    Material first("shiny_metal");
    first.vectorParams["color"] = {1, 0, 0, 1};
    Material second("shiny_metal");
    second.vectorParams["color"] = {0, 1, 0, 1};
    MrzWriter w;
    w.WriteMaterial(0, first);
    w.WriteGroup(0, "root");
    w.WriteMesh(1, {.name = "a", .material = "shiny_metal"});
    w.WriteMaterial(1, second);
    w.WriteMesh(1, {.name = "b", .material = "shiny_metal"});
    w.WriteMesh(1, {.name = "c", .material = "missing"});
    w.WriteMesh(1, {.name = "d", .material = ""});

    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    EXPECT_EQ(loaded.log, "");
    Node* root = loaded.tree.root.get();
    ASSERT_EQ(loaded.tree.outside.size(), 1u);
    auto* outsideMaterial = static_cast<Material*>(loaded.tree.outside[0].get());
    EXPECT_EQ(outsideMaterial->parent, nullptr);
    EXPECT_EQ(outsideMaterial->vectorParams["color"].x, 1);
    auto mesh = [&](const char* name) { return static_cast<Geometry*>(FindByName(root, name)); };
    EXPECT_EQ(mesh("a")->material, outsideMaterial);
    EXPECT_EQ(mesh("b")->material, FindByTypeAndName(root, NodeType::Material, "shiny_metal"));
    EXPECT_EQ(mesh("c")->material, nullptr);
    EXPECT_EQ(mesh("d")->material, nullptr);
}

// The MAT body holds a name, then counted lists of vector parameters, matrix parameters and
// texture name and path pairs; a repeated vector name keeps its last value, and the negative
// matrix count reads as none.
TEST(MrzLoader, MaterialParamListsKeepTheLastOfARepeatedNameAndSkipNegativeCounts)
{
    ByteWriter body;
    body.PutString("m");
    body.Put(int32_t{2});
    body.PutString("color");
    body.Put(Vector4{1, 1, 1, 1});
    body.PutString("color");
    body.Put(Vector4{2, 2, 2, 2});
    body.Put(int32_t{-3});  // no matrices
    body.Put(int32_t{1});
    body.PutString("color_tex");
    body.PutString("tex/a.png");
    MrzWriter w;
    w.WriteRecord("MAT", 0, body.Bytes());

    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    const auto& material = static_cast<const Material&>(*loaded.tree.root);
    ASSERT_EQ(material.vectorParams.size(), 1u);
    EXPECT_EQ(material.vectorParams.at("color").z, 2);
    EXPECT_TRUE(material.matrixParams.empty());
    EXPECT_EQ(material.textureParams.at("color_tex"), "tex/a.png");
}

// Instances are linked after all records are read, so one may name a transform that comes later.
// The target must be a Transform: the node named joint does not match, and an unknown name leaves
// null; the instance's own name is empty.
TEST(MrzLoader, InstancesFindATransformAnywhereInTheFinishedTree)
{
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteInstance(1, "later");
    w.WriteInstance(1, "joint");
    w.WriteInstance(1, "nothing");
    w.WriteTransform(1, "later", Translation(1, 2, 3));
    w.WriteJoint(1, "joint");

    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    EXPECT_EQ(loaded.log, "");
    const auto& children = static_cast<Group&>(*loaded.tree.root).children;
    auto target = [&](int i) { return static_cast<Instance&>(*children[i]).target; };
    EXPECT_EQ(target(0), children[3].get());
    EXPECT_EQ(target(1), nullptr);  // a joint is no Transform here
    EXPECT_EQ(target(2), nullptr);
    EXPECT_EQ(children[0]->name, "");
}

// Instances are linked in file order, and a loop is judged through the instances already linked.
// The one in b targeting a would reach itself through a's instance, so its target is cut and one
// line is logged; the root-level instance of b sits inside neither a nor b and keeps its target.
TEST(MrzLoader, InstanceWhoseTargetContainsItIsCutOff)
{
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteTransform(1, "a");
    w.WriteInstance(2, "b");
    w.WriteTransform(1, "b");
    w.WriteInstance(2, "a");
    w.WriteInstance(1, "b");  // outside both: stays

    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    Node* root = loaded.tree.root.get();
    auto* a = static_cast<Transform*>(FindByName(root, "a"));
    auto* b = static_cast<Transform*>(FindByName(root, "b"));
    auto instanceIn = [](Node* n) { return static_cast<Instance*>(static_cast<Group*>(n)->children[0].get()); };
    // The first instance met closes no loop yet; the second one does.
    EXPECT_EQ(instanceIn(a)->target, b);
    EXPECT_EQ(instanceIn(b)->target, nullptr);
    EXPECT_EQ(static_cast<Instance&>(*static_cast<Group*>(root)->children[2]).target, b);
    EXPECT_EQ(loaded.log, "[ERR] Instance of a cut off: the target contains the instance.\n\n");
}

// Each index takes 2 bytes below 65536 vertices and 4 bytes from 65536 on, and each vertex takes
// 36 bytes. The three indices therefore add 6 bytes at 65535 vertices and 12 at 65536.
TEST(MrzLoader, IndexWidthSwitchesAt65536Vertices)
{
    for (uint32_t vertexCount : {65535u, 65536u}) {
        SCOPED_TRACE(vertexCount);
        MeshRecord mesh{.name = "big", .vertices = std::vector<MeshVertex>(vertexCount, Vertex(1, 2, 3)),
                        .indices = {0, 1, 2}};
        mesh.vertices.back() = Vertex(7, 8, 9);
        MrzWriter w;
        w.WriteMesh(0, mesh);
        w.WriteGroup(0, "after");  // the mesh's length has to be right for this to be read
        const std::vector<uint8_t> bytes = w.Bytes();
        const int width = vertexCount < 65536 ? 2 : 4;
        EXPECT_EQ(bytes.size(), 8 + (4 + 4 + 8 + 1 + 36 * size_t{vertexCount} + 3 * width) + (4 + 6));

        Loaded loaded = LoadMrz(bytes);
        ASSERT_TRUE(loaded.tree);
        // The depth-0 mesh is followed by a depth-0 group, which becomes the root, so the mesh is
        // the one node kept outside.
        ASSERT_EQ(loaded.tree.outside.size(), 1u);
        const auto& read = static_cast<const Geometry&>(*loaded.tree.outside[0]);
        EXPECT_EQ(read.IndexWidth(), width);
        EXPECT_EQ(read.IndexAt(2), 2u);
        EXPECT_EQ(read.vertices[vertexCount - 1].position[2], 9);
        EXPECT_TRUE(read.needsUpload);
        EXPECT_EQ(read.material, nullptr);
    }
}

namespace {

// A root group with joints a and b, a two-vertex target mesh and a skinned
// source naming the given joints; skin uses joints 0 and 2 of that list.
MeshCacheRecord TwoVertexSkin(std::vector<std::string> jointNames)
{
    // Vertex 0 is bound wholly to joint 0, and vertex 1 half to joint 2 and half to joint 0; joint
    // k gets Translation(k + 1, 0, 0) as its matrix.
    MeshCacheRecord cache{.name = "skin", .target = "target", .vertices = {Vertex(1, 0, 0), Vertex(0, 1, 0)}};
    for (size_t k = 0; k < jointNames.size(); ++k)
        cache.joints.push_back({jointNames[k], Translation(float(k + 1), 0, 0)});
    cache.skin = {{{0}, {1.0f}}, {{2, 0}, {0.5f, 0.5f}}};
    return cache;
}

// The target mesh comes before the cache, which the loader needs in order to link it;
// targetVertices lets a test make the target larger than the cache's two vertices.
std::vector<uint8_t> SkinFile(const MeshCacheRecord& cache, uint32_t targetVertices = 2)
{
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteJoint(1, "a");
    w.WriteJoint(1, "b");
    w.WriteMesh(1, {.name = "target", .vertices = std::vector<MeshVertex>(targetVertices, Vertex(0, 0, 0))});
    w.WriteMeshCache(1, cache);
    return w.Bytes();
}

}  // namespace

// A missing joint logs one line and leaves a null slot, so the others keep their indices. Each
// found joint takes the cache's matrix as inverseBind: a gets Translation(1, 0, 0) from slot 0 and
// b gets Translation(3, 0, 0) from slot 2.
TEST(MrzLoader, MissingJointLeavesAnEmptySlotAndTheRestIsRead)
{
    MeshCacheRecord record = TwoVertexSkin({"a", "missing", "b"});
    Loaded loaded = LoadMrz(SkinFile(record));
    ASSERT_TRUE(loaded.tree);
    EXPECT_EQ(loaded.log, "[ERR] Not found Joint:missing\n\n");

    Node* root = loaded.tree.root.get();
    auto& cache = static_cast<GeometryCache&>(*FindByName(root, "skin"));
    auto* a = static_cast<Joint*>(FindByName(root, "a"));
    auto* b = static_cast<Joint*>(FindByName(root, "b"));
    ASSERT_EQ(cache.JointCount(), 3);
    EXPECT_EQ(cache.joints[0], a);
    EXPECT_EQ(cache.joints[1], nullptr);
    EXPECT_EQ(cache.joints[2], b);
    ExpectNear(a->inverseBind, Translation(1, 0, 0), 0);
    ExpectNear(b->inverseBind, Translation(3, 0, 0), 0);
    EXPECT_EQ(cache.target, FindByName(root, "target"));
    EXPECT_EQ(cache.skin[1].indices[0], 2);
    EXPECT_EQ(cache.skin[1].weights[1], 0.5f);
    EXPECT_EQ(cache.vertices[1].position[1], 1);
}

// A cache with more than 256 joints, or one whose target has more vertices than it does, is still
// loaded but left without a target, and one log line gives the reason.
TEST(MrzLoader, SkinThatCannotBeAppliedKeepsNoTarget)
{
    struct {
        const char* what;
        MeshCacheRecord record;
        uint32_t targetVertices;
        const char* error;
    } cases[] = {
        {"more than 256 joints", TwoVertexSkin(std::vector<std::string>(257, "a")), 2,
         "[ERR] Skinned mesh skin refused: 257 joints, at most 256.\n\n"},
        {"target larger than its source", TwoVertexSkin({"a", "b", "b"}), 3,
         "[ERR] Skinned mesh skin refused: its target target has 3 vertices, more than its 2.\n\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded = LoadMrz(SkinFile(c.record, c.targetVertices));
        ASSERT_TRUE(loaded.tree);
        auto& cache = static_cast<GeometryCache&>(*FindByName(loaded.tree.root.get(), "skin"));
        EXPECT_EQ(cache.target, nullptr);
        EXPECT_EQ(loaded.log, c.error);
    }
}

// Node names come from files anyone can make: in the log their control
// characters are escaped, so a name cannot clear the terminal or forge a line.
TEST(MrzLoader, NodeNamesInTheLogShowControlCharactersEscaped)
{
    // Each control byte shows as \x and two hex digits, so the escape and the newline in the name
    // appear as \x1b and \x0a.
    const std::string name = "\x1b[2J\n[INF] forged";
    const std::string shown = "\\x1b[2J\\x0a[INF] forged";
    MrzWriter loop;
    loop.WriteGroup(0, "root");
    loop.WriteTransform(1, name);
    loop.WriteInstance(2, name);
    MeshCacheRecord tooMany = TwoVertexSkin(std::vector<std::string>(257, "a"));
    tooMany.name = name;
    struct {
        const char* what;
        std::vector<uint8_t> file;
        std::string line;
    } cases[] = {
        {"instance", loop.Bytes(), "Instance of " + shown + " cut off: the target contains the instance."},
        {"joint", SkinFile(TwoVertexSkin({"a", name, "b"})), "Not found Joint:" + shown},
        {"skinned mesh", SkinFile(tooMany), "Skinned mesh " + shown + " refused: 257 joints, at most 256."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadMrz(c.file).log, "[ERR] " + c.line + "\n\n");
    }
}

// The target mesh is written after the cache, so it is not linked even though a mesh of that name
// exists.
TEST(MrzLoader, SkinTargetMustComeEarlier)
{
    MrzWriter w;
    w.WriteGroup(0, "root");
    w.WriteJoint(1, "a");
    w.WriteMeshCache(1, TwoVertexSkin({"a", "a", "a"}));
    w.WriteMesh(1, {.name = "target", .vertices = {Vertex(0, 0, 0), Vertex(0, 0, 0)}});
    Loaded loaded = LoadMrz(w.Bytes());
    ASSERT_TRUE(loaded.tree);
    EXPECT_EQ(static_cast<GeometryCache&>(*FindByName(loaded.tree.root.get(), "skin")).target, nullptr);
}

namespace {

// Every kind of record, a skinned mesh included.
std::vector<uint8_t> EveryRecordFile()
{
    // The material precedes the root and is kept outside; the skinned cache follows its target tri
    // and names joints that come before it.
    Material material("mat_x");
    material.vectorParams["color"] = {0.5f, 0.25f, 1, 1};
    material.matrixParams["tex_mat"] = Scaling(2, 2, 1);
    material.textureParams["color_tex"] = "a.png";
    MrzWriter w;
    w.WriteMaterial(0, material);
    w.WriteGroup(0, "root");
    w.WriteTransform(1, "Camera", Translation(0, 0, 5));
    w.WriteCamera(2, "cam", 45);
    w.WriteTransform(1, "body", RotationZ(30));
    w.WriteJoint(2, "hip", Translation(0, 1, 0));
    w.WriteJoint(3, "knee", Translation(0, -1, 0));
    w.WriteMesh(2, {.name = "tri", .material = "mat_x",
                    .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, .indices = {0, 1, 2}});
    w.WriteMeshCache(2, {.name = "tri_skin", .target = "tri",
                         .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, .indices = {0, 1, 2},
                         .joints = {{"hip", Translation(0, -1, 0)}, {"knee", IdentityMatrix()}},
                         .skin = {{{0}, {1}}, {{1}, {1}}, {{0, 1}, {0.5f, 0.5f}}}});
    w.WriteInstance(1, "body");
    return w.Bytes();
}

}  // namespace

// Writing back must give identical bytes, so the loaded tree and outside nodes must keep record
// order and depths for WriteMrz to emit.
TEST(MrzLoader, WritingALoadedTreeGivesTheSameBytes)
{
    for (const std::vector<uint8_t>& bytes : {EveryRecordFile(), RecordsFile("A0 M0 G0 G1 G2 G3 G1 C2")}) {
        Loaded loaded = LoadMrz(bytes);
        ASSERT_TRUE(loaded.tree);
        EXPECT_EQ(loaded.log, "");
        EXPECT_EQ(WriteMrz(loaded.tree), bytes);
    }
}

// Every shorter prefix must fail with either the header message or an overrun message, and never
// leave a partly built tree.
TEST(MrzLoader, EveryTruncationFailsCleanly)
{
    const std::vector<uint8_t> bytes = EveryRecordFile();
    ASSERT_TRUE(LoadMrz(bytes).tree);
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly that size, so reading past it is caught by tools.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        Loaded loaded = LoadMrz(prefix);
        EXPECT_FALSE(loaded.tree) << size;
        EXPECT_TRUE(loaded.log.find("Invalid header") != std::string::npos ||
                    loaded.log.find("runs past the end of the data") != std::string::npos)
            << size << ": " << loaded.log;
    }
}

// Losing one byte cuts the TSF record short, and the message names that record's tag and offset.
TEST(MrzLoader, TruncationNamesTheRecordAndItsOffset)
{
    MrzWriter w;
    w.WriteGroup(0, "root");  // offset 8, 9 bytes
    w.WriteTransform(1, "t");  // offset 17
    std::vector<uint8_t> bytes = w.Bytes();
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(LoadMrz(bytes).log, "[ERR] Broken MRZ: the TSF record at offset 17 runs past the end of the data.\n\n");

    bytes.resize(17);  // the count still promises a second record
    EXPECT_EQ(LoadMrz(bytes).log,
              "[ERR] Broken MRZ: the record header at offset 17 runs past the end of the data.\n\n");
}

// Each body claims far more vertices, indices or joints than its bytes can hold, and the loader
// must refuse it by checking the count against the remaining data, logging an overrun at the
// record's offset 8.
TEST(MrzLoader, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
    auto meshBody = [](uint32_t vertexCount, uint32_t indexCount) {
        ByteWriter body;
        body.PutString("huge");
        body.Put(vertexCount);
        body.Put(indexCount);
        body.PutString("");
        return body.Bytes();
    };
    ByteWriter joints;  // an MSC with no vertices and 2^32 - 1 joints
    for (uint8_t b : meshBody(0, 0))
        joints.Put(b);
    joints.PutString("");
    joints.Put(uint32_t{0xFFFFFFFF});

    // The second MSH promises 3 vertices but holds no vertex data, so even a small count has to be
    // checked before its index count.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> records = {
        {"MSH", meshBody(0xFFFFFFFF, 0)},
        {"MSH", meshBody(3, 0xFFFFFFFF)},
        {"MSC", meshBody(0x10000000, 0)},
        {"MSC", joints.Bytes()},
    };
    for (const auto& [tag, body] : records) {
        MrzWriter w;
        w.WriteRecord(tag, 0, body);
        Loaded loaded = LoadMrz(w.Bytes());
        EXPECT_FALSE(loaded.tree);
        EXPECT_EQ(loaded.log, "[ERR] Broken MRZ: the " + std::string(tag) +
                                  " record at offset 8 runs past the end of the data.\n\n");
    }
}
