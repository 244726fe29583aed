// Every model the sample demo and the converter's users lean on converts,
// and the player's loader reads the result without a complaint.
#include "AssetCache.h"
#include "CaptureStdout.h"
#include "ConverterFixture.h"

#include <functional>

namespace {

using namespace Aster::SceneGraph;

// Where to find one model: package and prefix locate it in the asset cache and path is relative to
// the prefix. skins is the number of GeometryCache nodes the loaded scene must hold.
struct ModelCase {
    const char* package;
    const char* prefix;
    const char* path;
    int skins;  // GeometryCache records expected
};

const ModelCase Models[] = {
    {"castle-game-engine-doc", CastleExamples, "animations/play_animation/data/gltf_knight/knight.gltf", 1},
    {"castle-game-engine-doc", CastleExamples, "creature_behaviors/data/level/level-dungeon.gltf", 1},
    {"castle-game-engine-doc", CastleExamples, "viewport_and_scenes/cars_demo/data/road.gltf", 0},
    {"castle-game-engine-doc", CastleExamples, "viewport_and_scenes/cars_demo/data/car.gltf", 1},
    {"assimp-testmodels", AssimpModels, "glTF2/simple_skin/simple_skin.gltf", 1},
    {"assimp-testmodels", AssimpModels, "X/BCN_Epileptic.X", 3},
    {"assimp-testmodels", AssimpModels, "FBX/huesitos.fbx", 1},
    {"assimp-testmodels", AssimpModels, "glTF2/BoxTextured-glTF/BoxTextured.gltf", 0},
    {"assimp-testmodels", AssimpModels, "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 0},
};

// Pre-order, depth-first walk that visits a node before its children. It descends only into nodes
// that report IsContainer, and only those are cast to Group. node must not be null.
void ForEachNode(Node* node, const std::function<void(Node&)>& use)
{
    use(*node);
    if (node->IsContainer())
        for (auto& child : static_cast<Group*>(node)->children)
            ForEachNode(child.get(), use);
}

class ConvertModelsTest : public ConverterTest {};

TEST_F(ConvertModelsTest, EveryModelConvertsAndLoadsCleanly)
{
    for (const ModelCase& model : Models) {
        SCOPED_TRACE(model.path);
        std::string input = CachedAsset(model.package, std::string(model.prefix) + model.path);
        SKIP_WITHOUT_ASSET(input);
        // The scene is named after the input's stem, so knight.gltf becomes knight.MRZ in the
        // fixture's folder.
        std::string name = std::filesystem::path(input).stem().string();
        ASSERT_EQ(Convert(input, name), 0);

        // The capture covers both loads, so any [ERR] or [WRN] line from the player's loader, for
        // the scene or its animation, fails this model.
        CaptureStdout capture;
        NodeTree tree = LoadScene();
        auto animation = LoadAnimation();
        std::string log = capture.Finish();
        ASSERT_TRUE(tree) << log;
        ASSERT_TRUE(animation) << log;
        EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
        EXPECT_EQ(log.find("[WRN]"), std::string::npos) << log;

        int skins = 0;
        ForEachNode(tree.root.get(), [&](Node& node) {
            if (node.type == NodeType::GeometryCache) {
                ++skins;
                // Every geometry cache must point at a target node.
                EXPECT_NE(static_cast<GeometryCache&>(node).target, nullptr) << node.name;
            }
            if (node.type == NodeType::Material) {
                // Every texture file a material names must exist in the output folder, so the
                // converter has to write it next to the scene.
                for (auto& [sampler, file] : static_cast<Material&>(node).textureParams)
                    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
            }
        });
        // For example, BCN_Epileptic.X must yield exactly 3 geometry caches, and road.gltf none.
        EXPECT_EQ(skins, model.skins);
    }
}

}  // namespace
