// One Animate + SkinMesh pass over a skinned mesh of 100,000 vertices bound
// to 64 animated joints, with 1, 4 or 8 influences per vertex. Items are
// vertices, so items per second reads as skinned vertices per second.
#include "Scene/Animation.h"
#include "Scene/SceneGraph.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace Aster;
using namespace Aster::SceneGraph;

namespace {

constexpr uint32_t kVertices = 100000;
constexpr int kJoints = 64;
constexpr int kKeys = 120;

Matrix4 Pose(int joint, int key)
{
    const float a = 0.05f * float(key + joint);
    Matrix4 m;
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    m[13] = 0.5f;
    return m;
}

// Eight chains of eight joints, a target mesh and its skinned source, and
// a track per joint.
struct SkinnedScene {
    Group root{"root"};
    std::unique_ptr<AnimationSet> animation;

    explicit SkinnedScene(int influences)
    {
        std::vector<Joint*> joints;
        std::vector<AnimationTrack> tracks;
        for (int k = 0; k < kJoints; ++k) {
            auto* joint = new Joint("joint" + std::to_string(k), Pose(k, 0));
            joint->inverseBind = Inverse(Pose(k, 0));
            if (k % 8 == 0)
                root.AddChild(joint);
            else
                joints.back()->AddChild(joint);
            joints.push_back(joint);
            AnimationTrack track{joint->name, {}, 30};
            for (int key = 0; key < kKeys; ++key)
                track.keys.push_back({Pose(k, key), 1});
            tracks.push_back(std::move(track));
        }
        animation = std::make_unique<AnimationSet>(std::move(tracks));

        auto* target = new Geometry("target");
        target->Allocate(kVertices, 0);
        auto* cache = new GeometryCache("skin");
        cache->Allocate(kVertices, 0);
        std::mt19937 random(7);
        for (uint32_t v = 0; v < kVertices; ++v) {
            const float x = float(v % 100), y = float(v / 100 % 100), z = float(v / 10000);
            cache->vertices[v] = {{x, y, z}, {255, 255, 255, 255}, {0, 1, 0}, {0, 0}};
            SkinWeights& s = cache->skin[v];
            s = {};
            for (int i = 0; i < influences; ++i) {
                s.indices[i] = uint8_t(random() % kJoints);
                s.weights[i] = 1.0f / float(influences);
            }
        }
        cache->joints = joints;
        cache->target = target;
        root.AddChild(target);
        root.AddChild(cache);
    }
};

void BM_AnimateAndSkin(benchmark::State& state)
{
    SkinnedScene scene(int(state.range(0)));
    double time = 0;
    for (auto _ : state) {
        Animate(*scene.animation, time, &scene.root);
        time += 1.0 / 60.0;
        if (time > 3.5)
            time = 0;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

}  // namespace

BENCHMARK(BM_AnimateAndSkin)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
