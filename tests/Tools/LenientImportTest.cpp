// Files that the importer reads but that its strict validation would refuse,
// or that hold no meshes, convert as other engines play them; what holds
// nothing to convert, or would corrupt the scene, is refused in one line.
#include "ConverterFixture.h"
#include "Core/ByteWriter.h"

#include <fstream>

namespace {

using namespace Aster::SceneGraph;

// A B3D chunk: four letters, the payload's size, the payload.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& payload)
{
    Aster::ByteWriter w;
    w.PutBytes(tag, 4);
    w.Put(int32_t(payload.size()));
    w.PutBytes(payload.data(), payload.size());
    return w.Bytes();
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A B3D triangle "Tri" whose clip states 2 frames at 1 frame per second
// but keys its position at frames 1, 2 and 3: x = 0, 1, 2.
std::vector<uint8_t> LateKeyB3d()
{
    Aster::ByteWriter vertices, triangles, keys, clip, node;
    for (int32_t v : {0, 0, 0})  // flags, texture coordinate sets and their size
        vertices.Put(v);
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        vertices.Put(f);
    for (int32_t i : {-1, 0, 1, 2})  // no brush, one triangle
        triangles.Put(i);
    Aster::ByteWriter mesh;
    mesh.Put(int32_t(-1));
    std::vector<uint8_t> meshBody = Join({mesh.Bytes(), Chunk("VRTS", vertices.Bytes()), Chunk("TRIS", triangles.Bytes())});
    keys.Put(int32_t(1));  // positions
    for (int32_t frame : {1, 2, 3}) {
        keys.Put(frame);
        for (float f : {float(frame - 1), 0.f, 0.f})
            keys.Put(f);
    }
    clip.Put(int32_t(0)), clip.Put(int32_t(2)), clip.Put(1.0f);  // flags, frames, frames per second
    node.PutString("Tri");
    for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f})  // position, scale, rotation w x y z
        node.Put(f);
    std::vector<uint8_t> nodeBody =
        Join({node.Bytes(), Chunk("MESH", meshBody), Chunk("KEYS", keys.Bytes()), Chunk("ANIM", clip.Bytes())});
    Aster::ByteWriter version;
    version.Put(int32_t(1));
    return Chunk("BB3D", Join({version.Bytes(), Chunk("NODE", nodeBody)}));
}

// A DirectX triangle skinned to "Bone", a node, and to "Ghost", which is
// none: vertex 1 leans on both, vertex 2 on Ghost alone.
const char GhostJointX[] = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
 }
 Frame Bone {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,2.0,0.0,0.0,1.0;;
  }
 }
 Mesh Tri {
  3;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;1.0;0.0;;
  1;
  3;0,1,2;;
  XSkinMeshHeader {
   1;
   1;
   2;
  }
  SkinWeights {
   "Bone";
   2;
   0,
   1;
   1.0,
   1.0;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
  SkinWeights {
   "Ghost";
   2;
   1,
   2;
   0.5,
   1.0;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
 }
}
)";

// Collada scenes of one node "Thing" holding INSTANCE, and no meshes.
const char NoMeshCollada[] = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
 <library_cameras><camera id="lens" name="lens"><optics><technique_common><perspective>
  <yfov>40</yfov><aspect_ratio>1.5</aspect_ratio><znear>0.1</znear><zfar>100</zfar>
 </perspective></technique_common></optics></camera></library_cameras>
 <library_lights><light id="lamp" name="lamp"><technique_common>
  <point><color>1 1 1</color></point>
 </technique_common></light></library_lights>
 <library_visual_scenes><visual_scene id="scene">
  <node id="Thing" name="Thing"><translate>1 2 3</translate>INSTANCE</node>
 </visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

std::string Fill(std::string text, const std::string& mark, const std::string& with)
{
    return text.replace(text.find(mark), mark.size(), with);
}

class LenientImportTest : public ConverterTest {
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

TEST_F(LenientImportTest, ClipRunsToKeysPastItsStatedEnd)
{
    std::vector<uint8_t> b3d = LateKeyB3d();
    std::string input = Write("late.b3d", std::string(b3d.begin(), b3d.end()));
    std::vector<std::string> errors;
    ASSERT_EQ(ConvertCapturing(input, "late", {"--fps", "1"}, errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("warning: clip"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("past its stated length"), std::string::npos) << errors[0];

    auto animation = LoadAnimation();
    ASSERT_TRUE(animation);
    const Aster::AnimationTrack* track = animation->Find("Tri");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->keys.size(), 4u);  // seconds 0 to 3
    EXPECT_NEAR(track->keys[3].matrix[12], 2.0f, 1e-5);  // the last key is played
}

TEST_F(LenientImportTest, JointThatIsNoNodeLosesOnlyItsInfluences)
{
    std::vector<std::string> errors;
    ASSERT_EQ(ConvertCapturing(Write("ghost.x", GhostJointX), "ghost", {}, errors), 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("(Ghost); their 2 influences dropped"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("vertices without joint weights follow the mesh's node"), std::string::npos)
        << errors[1];

    // Bone stands 2 to the right: vertices 0 and 1 follow it; vertex 2, left
    // with no joint, stays with the mesh's node.
    NodeTree tree = LoadScene();
    auto animation = LoadAnimation();
    ASSERT_TRUE(tree && animation);
    Aster::Animate(*animation, 0, tree.root.get());
    GeometryCache* cache = nullptr;
    for (auto& child : static_cast<Group*>(tree.root.get())->children)  // skins hang below the root
        if (child->type == NodeType::GeometryCache)
            cache = static_cast<GeometryCache*>(child.get());
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(cache->target, nullptr);
    const Geometry& target = *cache->target;
    EXPECT_NEAR(target.DrawnPosition(0)[0], 2.0f, 1e-5);
    EXPECT_NEAR(target.DrawnPosition(1)[0], 3.0f, 1e-5);
    EXPECT_NEAR(target.DrawnPosition(2)[0], 0.0f, 1e-5);
    EXPECT_NEAR(target.DrawnPosition(2)[1], 1.0f, 1e-5);
}

// Names from a model reach the terminal with their control characters
// escaped: a joint named with the clear-screen sequence shows it as text.
TEST_F(LenientImportTest, NamesInMessagesShowControlCharactersEscaped)
{
    std::vector<std::string> errors;
    const std::string model = Fill(GhostJointX, "\"Ghost\"", "\"Gh\x1b[2Jost\"");
    ASSERT_EQ(ConvertCapturing(Write("ghost.x", model), "ghost", {}, errors), 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("(Gh\\x1b[2Jost); their 2 influences dropped"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\x1b'), std::string::npos);
}

TEST_F(LenientImportTest, FilesWithoutMeshesKeepTheirNodesOrSayTheyHoldNothing)
{
    struct Case {
        const char* name;
        std::string content;
        const char* file;
        int exitCode;
        const char* message;  // in the one line on standard error
    } cases[] = {
        {"camera only", Fill(NoMeshCollada, "INSTANCE", R"(<instance_camera url="#lens"/>)"), "lens.dae", 0, ""},
        {"light only", Fill(NoMeshCollada, "INSTANCE", R"(<instance_light url="#lamp"/>)"), "lamp.dae", 0,
         "warning: 1 light(s) dropped"},
        {"empty node", Fill(NoMeshCollada, "INSTANCE", ""), "empty.dae", 1, "holds nothing mrzconv can write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        std::string input = Write(c.file, c.content);
        ASSERT_EQ(ConvertCapturing(input, "scene", {}, errors), c.exitCode);
        ASSERT_EQ(errors.size(), *c.message ? 1u : 0u);
        if (*c.message) {
            EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.exitCode ? input : ""), std::string::npos) << errors[0];
        }
        if (c.exitCode != 0)
            continue;
        // The node stays where the file puts it, for a camera path made
        // elsewhere or a place to aim at.
        NodeTree tree = LoadScene();
        ASSERT_TRUE(tree);
        Node* thing = FindByName(tree.root.get(), "Thing");
        ASSERT_NE(thing, nullptr);
        Matrix4 world;
        AccumulateWorld(thing, world);
        EXPECT_NEAR(world[12], 1.0f, 1e-5);
        EXPECT_NEAR(world[14], 3.0f, 1e-5);
    }
}

// A vertex at infinity would make the bounds, --fit and the skinning
// meaningless; assimp's validation refused it, and so does the converter.
TEST_F(LenientImportTest, PositionAtInfinityIsRefusedInOneLine)
{
    const char triangle[] = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Tri","mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAfwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    std::vector<std::string> errors;
    std::string input = Write("infinite.gltf", triangle);
    EXPECT_EQ(ConvertCapturing(input, "infinite", {}, errors), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(input + " is malformed: mesh 0"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("vertex position that is not finite"), std::string::npos) << errors[0];
    EXPECT_FALSE(std::filesystem::exists(scenePath));
}

}  // namespace
