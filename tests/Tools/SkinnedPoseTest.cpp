// The converter's skins, played by the player's own animation and skinning,
// put vertices where assimp's data says they are: each joint's animated
// world matrix times its offset matrix, blended by the weights. The pose is
// evaluated here straight from assimp's keys, with a key search of its own.
#include "AssetCache.h"
#include "ConverterFixture.h"
#include "ModelImport.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace Aster::SceneGraph;

// The keys' value at ticks, written apart from the converter's sampling so
// that a fault there shows: the pair around ticks is found by a binary
// search for the first key after it, not by a forward scan, and the value is
// held before the first key and after the last.
template <class Key, class Value, class Mix>
Value KeyedValue(const Key* keys, unsigned count, double ticks, const Value& rest, Mix mix)
{
    // With no keys the channel leaves this component at the node's rest value.
    if (count == 0)
        return rest;
    const Key* end = keys + count;
    // The comparator finds the first key strictly after ticks, so a key exactly at ticks becomes
    // the one before. With keys at 0, 10 and 20 and ticks 10, the pair is 10 and 20, f is 0, and
    // the result is key 10's value.
    const Key* after = std::upper_bound(keys, end, ticks, [](double t, const Key& key) { return t < key.mTime; });
    if (after == keys)
        return keys[0].mValue;
    if (after == end)
        return end[-1].mValue;
    const Key& before = after[-1];
    // With ascending keys, after->mTime > ticks >= before.mTime, so the divisor is positive.
    // Example: keys at 10 and 20 with ticks 15 give f = 0.5.
    return mix(before.mValue, after->mValue, (ticks - before.mTime) / (after->mTime - before.mTime));
}

// Componentwise blend: f = 0 gives a and f = 1 gives b.
aiVector3D Lerp(const aiVector3D& a, const aiVector3D& b, double f)
{
    return a * float(1 - f) + b * float(f);
}

aiQuaternion Slerp(const aiQuaternion& a, const aiQuaternion& b, double f)
{
    aiQuaternion q;
    aiQuaternion::Interpolate(q, a, b, float(f));
    return q;
}

// Only the first channel whose name matches the node is used. A component with no keys keeps the
// decomposed rest transformation, so a channel with only rotation keys keeps the node's own scale
// and position.
aiMatrix4x4 LocalAt(const aiNode& node, const aiAnimation& clip, double seconds)
{
    for (unsigned c = 0; c < clip.mNumChannels; ++c) {
        const aiNodeAnim& ch = *clip.mChannels[c];
        if (ch.mNodeName != node.mName)
            continue;
        // A clip with no tick rate is taken at 25 ticks per second, so 2 seconds become 50 ticks.
        double ticks = seconds * (clip.mTicksPerSecond > 0 ? clip.mTicksPerSecond : 25.0);
        aiVector3D s0, p0;
        aiQuaternion r0;
        node.mTransformation.Decompose(s0, r0, p0);
        aiQuaternion r = KeyedValue(ch.mRotationKeys, ch.mNumRotationKeys, ticks, r0, Slerp);
        // The interpolated rotation is normalised before building the matrix, so the matrix's
        // rotation part carries no scale of its own from the quaternion.
        return aiMatrix4x4(KeyedValue(ch.mScalingKeys, ch.mNumScalingKeys, ticks, s0, Lerp), r.Normalize(),
                           KeyedValue(ch.mPositionKeys, ch.mNumPositionKeys, ticks, p0, Lerp));
    }
    // A node that no channel animates keeps its rest transformation.
    return node.mTransformation;
}

// Walks the node tree depth first, multiplying each local matrix onto its parent's, so each node's
// matrix is the product from the root down. Entries are keyed by name, and emplace keeps the first
// node when two share a name.
std::map<std::string, aiMatrix4x4> WorldMatrices(const aiScene& scene, const aiAnimation& clip, double seconds)
{
    std::map<std::string, aiMatrix4x4> world;
    // The lambda is held in a std::function so that it can call itself for the children.
    std::function<void(const aiNode&, const aiMatrix4x4&)> visit = [&](const aiNode& node, const aiMatrix4x4& parent) {
        aiMatrix4x4 m = parent * LocalAt(node, clip, seconds);
        world.emplace(node.mName.C_Str(), m);
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            visit(*node.mChildren[i], m);
    };
    // The identity matrix stands for the root's parent.
    visit(*scene.mRootNode, aiMatrix4x4());
    return world;
}

// Where assimp's data puts every vertex of a skinned mesh. Some files'
// weights do not add up to 1 (huesitos.fbx: 0.95); like every player, the
// converter renormalises them, and so does the reference.
std::vector<aiVector3D> ReferencePose(const aiScene& scene, const aiMesh& mesh, const aiAnimation& clip, double seconds)
{
    auto world = WorldMatrices(scene, clip, seconds);
    std::vector<aiVector3D> out(mesh.mNumVertices, aiVector3D(0, 0, 0));
    std::vector<float> sum(mesh.mNumVertices, 0.0f);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        // at() throws when a bone names no node. The offset matrix takes the vertex into the
        // bone's space, and the animated world matrix carries it back out.
        aiMatrix4x4 m = world.at(bone.mName.C_Str()) * bone.mOffsetMatrix;
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
            const aiVertexWeight& vw = bone.mWeights[w];
            // Each weighted contribution is added up, and the weights are summed beside it.
            // Weights of 0.5 and 0.45 sum to 0.95, and the division below scales the blend back to
            // full weight.
            out[vw.mVertexId] += (m * mesh.mVertices[vw.mVertexId]) * vw.mWeight;
            sum[vw.mVertexId] += vw.mWeight;
        }
    }
    // The sum > 0 test guards the division: a vertex that no bone weights keeps the zero it
    // started with.
    for (size_t v = 0; v < out.size(); ++v)
        if (sum[v] > 0)
            out[v] /= sum[v];
    return out;
}

// The result is the length of the bounding box's diagonal. The function reads points[0], so it
// expects at least one point.
float ModelSize(const std::vector<aiVector3D>& points)
{
    aiVector3D lo = points[0], hi = points[0];
    for (const aiVector3D& p : points)
        lo = aiVector3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)),
        hi = aiVector3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    return (hi - lo).Length();
}

// Pre-order walk: a node comes before its children, and children are visited in their stored
// order.
std::vector<GeometryCache*> Caches(Node* node)
{
    std::vector<GeometryCache*> caches;
    if (node->type == NodeType::GeometryCache)
        caches.push_back(static_cast<GeometryCache*>(node));
    if (node->IsContainer())
        for (auto& child : static_cast<Group*>(node)->children)
            for (GeometryCache* c : Caches(child.get()))
                caches.push_back(c);
    return caches;
}

struct SkinCase {
    const char* package;
    const char* prefix;
    const char* path;
};

const SkinCase Skins[] = {
    {"castle-game-engine-doc", CastleExamples, "animations/play_animation/data/gltf_knight/knight.gltf"},
    {"castle-game-engine-doc", CastleExamples, "viewport_and_scenes/cars_demo/data/car.gltf"},
    {"assimp-testmodels", AssimpModels, "glTF2/simple_skin/simple_skin.gltf"},
    {"assimp-testmodels", AssimpModels, "X/BCN_Epileptic.X"},
    {"assimp-testmodels", AssimpModels, "FBX/huesitos.fbx"},
};

class SkinnedPoseTest : public ConverterTest {};

TEST_F(SkinnedPoseTest, PlayerSkinningMatchesTheImportersPose)
{
    for (const SkinCase& skin : Skins) {
        SCOPED_TRACE(skin.path);
        std::string input = CachedAsset(skin.package, std::string(skin.prefix) + skin.path);
        SKIP_WITHOUT_ASSET(input);
        ASSERT_EQ(Convert(input, "skinned"), 0);
        Mrzconv::ImportedModel model;
        ASSERT_TRUE(model.Load(input));
        const aiScene& scene = model.Scene();
        NodeTree tree = LoadScene();
        auto animation = LoadAnimation();
        ASSERT_TRUE(tree && animation);

        std::vector<const aiMesh*> skinned;
        for (unsigned i = 0; i < scene.mNumMeshes; ++i)
            if (scene.mMeshes[i]->mNumBones)
                skinned.push_back(scene.mMeshes[i]);
        std::vector<GeometryCache*> caches = Caches(tree.root.get());
        // The test pairs the m-th cache with the m-th skinned mesh, so the two lists must have the
        // same length.
        ASSERT_EQ(caches.size(), skinned.size());

        // Clips are taken to sit one after another in the converted animation, each lasting
        // keys/30 seconds.
        double clipStart = 0;
        for (unsigned c = 0; c < scene.mNumAnimations; ++c) {
            const aiAnimation& clip = *scene.mAnimations[c];
            double seconds = clip.mDuration / (clip.mTicksPerSecond > 0 ? clip.mTicksPerSecond : 25.0);
            // Example: 50 ticks at 25 ticks per second is 2 s, which gives 61 keys. The samples
            // fall at frames 0, 20 and 60, that is at 0, 0.667 and 2.0 s, and the next clip starts
            // at 61/30 ≈ 2.033 s.
            int keys = int(std::lround(seconds * 30)) + 1;
            for (int k : {0, keys / 3, keys - 1}) {
                double t = double(k) / 30;
                Aster::Animate(*animation, clipStart + t, tree.root.get());
                for (size_t m = 0; m < skinned.size(); ++m) {
                    std::vector<aiVector3D> expected = ReferencePose(scene, *skinned[m], clip, t);
                    const Geometry& target = *caches[m]->target;
                    ASSERT_EQ(target.vertexCount, expected.size());
                    // The tolerance is 0.1% of the pose's bounding diagonal, so a 2-unit model
                    // allows 0.002.
                    float tolerance = 1e-3f * ModelSize(expected);
                    // Only every seventh vertex (0, 7, 14, …) is checked.
                    for (size_t v = 0; v < expected.size(); v += 7) {
                        const float* p = target.DrawnPosition(v);
                        ASSERT_NEAR(p[0], expected[v].x, tolerance) << "clip " << c << " t " << t << " vertex " << v;
                        ASSERT_NEAR(p[1], expected[v].y, tolerance) << "clip " << c << " t " << t << " vertex " << v;
                        ASSERT_NEAR(p[2], expected[v].z, tolerance) << "clip " << c << " t " << t << " vertex " << v;
                    }
                }
            }
            clipStart += double(keys) / 30;
        }
    }
}

}  // namespace
