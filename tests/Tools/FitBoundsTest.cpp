// --fit and --add-camera size and aim at what the player draws at the first
// frame: a skinned strip whose armature is moved and scaled, and whose rest
// pose bends the strip's top away from the pose it was bound in, is fitted
// as the player poses it (its clip's first key, or its rest pose without a
// clip), not as its mesh is stored.
#include "ConverterFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using namespace Aster::SceneGraph;

// A strip x 1.6..2.4, y 0..4, bound as stored: its lower four corners to
// "Root", its top two to "Tip". "Armature" moves both by (2, 0, 0) and
// scales them by 2; "Tip" rests turned 90 degrees about Z, so at rest the
// top corners swing to x = 0. The clip "Unbend" starts with Tip straight,
// as bound. ANIMATIONS stands for the clip or nothing.
const char SkinnedStrip[] = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,3]}],
"nodes":[{"name":"Armature","translation":[2,0,0],"scale":[2,2,2],"children":[1]},
 {"name":"Root","children":[2]},
 {"name":"Tip","translation":[0,1,0],"rotation":[0,0,0.70710678,0.70710678]},
 {"name":"Body","mesh":0,"skin":0}],
"skins":[{"joints":[1,2],"inverseBindMatrices":4}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3}]}],
ANIMATIONS
"buffers":[{"byteLength":384,"uri":"data:application/octet-stream;base64,zczMPwAAAAAAAAAAmpkZQAAAAAAAAAAAzczMPwAAAEAAAAAAmpkZQAAAAEAAAAAAzczMPwAAgEAAAAAAmpkZQAAAgEAAAAAAAAAAAAAAAAAAAAAAAAAAAAEAAAABAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAAAAAAABAAMAAAADAAIAAgADAAUAAgAFAAQAAAAAPwAAAAAAAAAAAAAAAAAAAAAAAAA/AAAAAAAAAAAAAAAAAAAAAAAAAD8AAAAAAACAvwAAAAAAAAAAAACAPwAAAD8AAAAAAAAAAAAAAAAAAAAAAAAAPwAAAAAAAAAAAAAAAAAAAAAAAAA/AAAAAAAAgL8AAIC/AAAAAAAAgD8AAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAPMENT/zBDU/"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":24},
 {"buffer":0,"byteOffset":96,"byteLength":96},{"buffer":0,"byteOffset":192,"byteLength":24},
 {"buffer":0,"byteOffset":216,"byteLength":128},{"buffer":0,"byteOffset":344,"byteLength":8},
 {"buffer":0,"byteOffset":352,"byteLength":32}],
"accessors":[{"bufferView":0,"componentType":5126,"count":6,"type":"VEC3","min":[1.6,0,0],"max":[2.4,4,0]},
 {"bufferView":1,"componentType":5121,"count":6,"type":"VEC4"},
 {"bufferView":2,"componentType":5126,"count":6,"type":"VEC4"},
 {"bufferView":3,"componentType":5123,"count":12,"type":"SCALAR"},
 {"bufferView":4,"componentType":5126,"count":2,"type":"MAT4"},
 {"bufferView":5,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
 {"bufferView":6,"componentType":5126,"count":2,"type":"VEC4"}]})";

const char UnbendClip[] = R"("animations":[{"name":"Unbend","samplers":[{"input":5,"output":6}],
 "channels":[{"sampler":0,"target":{"node":2,"path":"rotation"}}]}],)";

struct Box {
    float lo[3], hi[3];
    float Centre(int i) const { return 0.5f * (lo[i] + hi[i]); }
};

// Every vertex of every drawn mesh, through its parent's world matrix, as
// the player has them after posing the scene.
std::vector<Vector4> DrawnPoints(Node* root)
{
    std::vector<Vector4> points;
    std::function<void(Node*)> visit = [&](Node* node) {
        if (node->type == NodeType::Geometry) {
            Matrix4 world;
            AccumulateWorld(node->parent, world);
            const Geometry& g = *static_cast<Geometry*>(node);
            for (uint32_t v = 0; v < g.vertexCount; ++v) {
                const float* p = g.DrawnPosition(v);
                points.push_back(world * Vector4{p[0], p[1], p[2], 1});
            }
        }
        if (node->IsContainer())
            for (auto& child : static_cast<Group*>(node)->children)
                visit(child.get());
    };
    visit(root);
    return points;
}

class FitBoundsTest : public ConverterTest {};

TEST_F(FitBoundsTest, FitAndOrbitMatchTheFirstFrameAsDrawn)
{
    for (bool withClip : {false, true}) {
        SCOPED_TRACE(withClip ? "posed by the clip's first key" : "posed at rest");
        std::string model = SkinnedStrip;
        model.replace(model.find("ANIMATIONS"), 10, withClip ? UnbendClip : "");
        std::string input = (folder / "strip.gltf").string();
        std::ofstream(input) << model;
        ASSERT_EQ(Convert(input, "strip", {"--fit", "1", "--add-camera", "orbit:2,0,1"}), 0);
        NodeTree tree = LoadScene();
        auto animation = LoadAnimation();
        ASSERT_TRUE(tree && animation);
        Aster::Animate(*animation, 0, tree.root.get());  // the player's first update

        std::vector<Vector4> points = DrawnPoints(tree.root.get());
        ASSERT_EQ(points.size(), 6u);  // the skinned strip, and not its stored copy too
        const float big = std::numeric_limits<float>::max();
        Box box{{big, big, big}, {-big, -big, -big}};
        for (const Vector4& p : points) {
            const float c[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i)
                box.lo[i] = std::min(box.lo[i], c[i]), box.hi[i] = std::max(box.hi[i], c[i]);
        }
        float radius = 0;
        for (const Vector4& p : points)
            radius = std::max(radius, std::hypot(p.x - box.Centre(0), p.y - box.Centre(1), p.z - box.Centre(2)));
        EXPECT_NEAR(radius, 1.0f, 1e-4);

        // At its first key the orbit camera stands 2 radii in front of the
        // centre (+Z), level with it.
        const Aster::AnimationTrack* camera = animation->Find("Camera");
        ASSERT_NE(camera, nullptr);
        const Matrix4& eye = camera->keys[0].matrix;
        EXPECT_NEAR(eye[12], box.Centre(0), 1e-4);
        EXPECT_NEAR(eye[13], box.Centre(1), 1e-4);
        EXPECT_NEAR(eye[14], box.Centre(2) + 2, 1e-4);
    }
}

}  // namespace
