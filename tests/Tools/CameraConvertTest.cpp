// Cameras survive the conversion: the player's default camera sits where
// the model's camera sits, looks the same way, and its CAM record gives the
// model's vertical angle at the player's 16:9, whichever way the file's
// format states it.
#include "ConvertedFrame.h"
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

// The frames: a square (-1,-1,0)..(1,1,0) facing +Z, seen from a camera
// "Cam" at (0, 0, 5) looking down -Z. OPTICS stands for each case's lens.
const char SquareGltf[] = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"name":"Square","mesh":0},{"name":"Cam","camera":0,"translation":[0,0,5]}],
"cameras":[{"type":"perspective","perspective":{OPTICS,"znear":0.1,"zfar":100}}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"buffers":[{"byteLength":60,"uri":"data:application/octet-stream;base64,AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAPwAAgD8AAAAAAACAvwAAgD8AAAAAAAABAAIAAAACAAMA"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,-1,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}]})";

const char SquareCollada[] = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
 <asset><up_axis>Y_UP</up_axis></asset>
 <library_cameras><camera id="lens" name="lens"><optics><technique_common><perspective>
  OPTICS<znear>0.1</znear><zfar>100</zfar>
 </perspective></technique_common></optics></camera></library_cameras>
 <library_geometries><geometry id="square"><mesh>
  <source id="corners"><float_array id="xyz" count="12">-1 -1 0 1 -1 0 1 1 0 -1 1 0</float_array>
   <technique_common><accessor source="#xyz" count="4" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <vertices id="points"><input semantic="POSITION" source="#corners"/></vertices>
  <triangles count="2"><input semantic="VERTEX" source="#points" offset="0"/><p>0 1 2 0 2 3</p></triangles>
 </mesh></geometry></library_geometries>
 <library_visual_scenes><visual_scene id="scene">
  <node id="Square" name="Square"><instance_geometry url="#square"/></node>
  <node id="Cam" name="Cam"><translate>0 0 5</translate><instance_camera url="#lens"/></node>
 </visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// FBX cameras look down their +X: the node turns it to -Z.
const char SquareFbx[] = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
 FBXHeaderVersion: 1003
 FBXVersion: 7400
}
Objects:  {
 Geometry: 1000, "Geometry::Square", "Mesh" {
  Vertices: *12 {
   a: -1,-1,0,1,-1,0,1,1,0,-1,1,0
  }
  PolygonVertexIndex: *4 {
   a: 0,1,2,-4
  }
 }
 Model: 2000, "Model::Square", "Mesh" {
 }
 NodeAttribute: 3000, "NodeAttribute::Cam", "Camera" {
  Properties70:  {
   OPTICS
  }
  TypeFlags: "Camera"
 }
 Model: 4000, "Model::Cam", "Camera" {
  Properties70:  {
   P: "Lcl Translation", "Lcl Translation", "", "A",0,0,5
   P: "Lcl Rotation", "Lcl Rotation", "", "A",0,90,0
  }
 }
}
Connections:  {
 C: "OO",2000,0
 C: "OO",1000,2000
 C: "OO",4000,0
 C: "OO",3000,4000
}
)";

constexpr double DegToRad = 3.14159265358979 / 180;

// The vertical angle of a horizontal one at an aspect (width / height).
double Vertical(double horizontalDegrees, double aspect)
{
    return 2 * std::atan(std::tan(horizontalDegrees * DegToRad / 2) / aspect);
}

struct LensCase {
    const char* name;
    const char* model;  // one of the squares above
    const char* extension;
    const char* optics;
    double vertical;  // radians, as the file means it
};

const LensCase Lenses[] = {
    {"glTF with aspect", SquareGltf, "gltf", R"("yfov":0.8,"aspectRatio":1.5)", 0.8},
    {"glTF without aspect", SquareGltf, "gltf", R"("yfov":0.8)", 0.8},
    {"Collada xfov, aspect", SquareCollada, "dae", "<xfov>60</xfov><aspect_ratio>1.5</aspect_ratio>",
     Vertical(60, 1.5)},
    {"Collada yfov, aspect", SquareCollada, "dae", "<yfov>40</yfov><aspect_ratio>1.5</aspect_ratio>", 40 * DegToRad},
    // Without an aspect, the horizontal angle is kept at the player's 16:9.
    {"Collada xfov alone", SquareCollada, "dae", "<xfov>70</xfov>", Vertical(70, 16.0 / 9)},
    // The importer loses a lone yfov; the converter falls back to 45 degrees.
    {"Collada yfov alone", SquareCollada, "dae", "<yfov>40</yfov>", 45 * DegToRad},
    {"FBX", SquareFbx, "fbx",
     R"(P: "FieldOfView", "FieldOfView", "", "A",60
   P: "AspectWidth", "double", "Number", "",4
   P: "AspectHeight", "double", "Number", "",3)",
     Vertical(60, 4.0 / 3)},
};

// Lit pixels along one row or column of a width x height RGBA picture.
int LitRun(const std::vector<uint8_t>& pixels, int width, int x0, int y0, int dx, int dy, int steps)
{
    int lit = 0;
    for (int i = 0; i < steps; ++i) {
        const uint8_t* p = &pixels[4 * size_t((y0 + i * dy) * width + x0 + i * dx)];
        lit += (p[0] > 40 || p[1] > 40 || p[2] > 40) ? 1 : 0;
    }
    return lit;
}

TEST_F(CameraConvertTest, EveryFormatsLensGivesTheFramedSquareItsSize)
{
    RequireHeadlessGL();
    const int width = 256, height = 144;  // 16:9, as the converter assumes
    for (const LensCase& lens : Lenses) {
        SCOPED_TRACE(lens.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "source");
        std::string model = lens.model;
        model.replace(model.find("OPTICS"), 6, lens.optics);
        std::string input = (folder / "source" / (std::string("square.") + lens.extension)).string();
        std::ofstream(input) << model;
        ASSERT_EQ(Convert(input, "square", {"--camera", "Cam"}), 0);
        DemoArchive archive;
    ASSERT_TRUE(PackAsDemoArchive(folder, archive));
        std::string log = DrawConvertedScene(archive, "square.MRZ", width, height);
        EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        // The square's half-height 1 against the view's 5 tan(vertical / 2),
        // in pixels across and up alike.
        double expected = height / (5 * std::tan(lens.vertical / 2));
        int across = LitRun(pixels, width, 0, height / 2, 1, 0, width);
        int up = LitRun(pixels, width, width / 2, 0, 0, 1, height);
        EXPECT_NEAR(across, expected, 1.5);
        EXPECT_NEAR(up, expected, 1.5);
        // Centred: the first lit pixel of the middle row and column.
        EXPECT_EQ(LitRun(pixels, width, 0, height / 2, 1, 0, int(width / 2 - expected / 2) - 1), 0);
        EXPECT_EQ(LitRun(pixels, width, width / 2, 0, 0, 1, int(height / 2 - expected / 2) - 1), 0);
    }
}

}  // namespace
