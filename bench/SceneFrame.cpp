// One demo frame of a loaded scene on a real headless GL context: the scene
// update (animation, skinning, camera, uniforms, preparation), the draw walk
// and the draw list's replay. 256 static meshes under animated transforms
// and one skinned mesh of 3,072 vertices on four animated joints. Counts
// heap allocations per frame after the first, which should be none.
#include "Resource/ArchiveWriter.h"
#include "Gfx/EffectScript.h"
#include "Resource/DemoArchive.h"
#include "Gfx/DrawList.h"
#include "Gfx/RenderContext.h"
#include "Render/SceneRenderer.h"
#include "Platform/HeadlessWindow.h"
#include "Scene/AnimWriter.h"
#include "Scene/MrzWriter.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"
#include "Resource/ResourceBudget.h"
#include "Resource/ScriptAllowance.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using Aster::SceneGraph::MeshVertex;
using Aster::SceneGraph::SkinWeights;

// The 16 groups of 16 strips give 256 static meshes, each under one of 16 animated group
// transforms; with the skinned mesh a frame draws 257, the item count BM_SceneFrame reports.
constexpr int kGroups = 16;
constexpr int kMeshesPerGroup = 16;
constexpr int kSkinVertices = 3072;
constexpr int kJoints = 4;
constexpr int kKeys = 120;

// Vertices come in pairs: pair i/2 sits at u = (i/2)/(vertexCount/2) past x, and its odd vertex
// sits 0.1 above the even one. For 64 vertices u runs from 0 to 31/32, so each strip spans just
// under one unit.
std::vector<MeshVertex> Strip(int vertexCount, float x, float y)
{
    std::vector<MeshVertex> vertices;
    for (int i = 0; i < vertexCount; ++i) {
        const float u = float(i / 2) / float(vertexCount / 2);
        vertices.push_back({{x + u, y + float(i % 2) * 0.1f, 0}, {200, 100, 50, 255}, {0, 0, 1}, {u, 0}});
    }
    return vertices;
}

// Each run of three consecutive vertices makes one triangle, so n vertices give n-2 triangles: 64
// give 62 triangles and 186 indices, and fewer than 3 vertices give none.
std::vector<uint32_t> StripIndices(int vertexCount)
{
    std::vector<uint32_t> indices;
    for (int i = 0; i + 2 < vertexCount; ++i)
        indices.insert(indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    return indices;
}

// The names "group<g>" and "joint<j>" are the ones AnimationFile gives its tracks, so renaming one
// side leaves those transforms unanimated.
std::string SceneFile()
{
    Aster::MrzWriter writer;
    writer.WriteGroup(0, "root");
    writer.WriteTransform(1, "Camera", Translation(0, 0, 10));
    writer.WriteCamera(2, "CameraShape", 60.0f);
    writer.WriteMaterial(1, Aster::SceneGraph::Material("plain"));
    for (int g = 0; g < kGroups; ++g) {
        writer.WriteTransform(1, "group" + std::to_string(g));
        for (int m = 0; m < kMeshesPerGroup; ++m) {
            writer.WriteMesh(2, {.name = "mesh", .material = "plain", .vertices = Strip(64, -4.0f + m * 0.5f, g * 0.3f - 2.0f),
                                 .indices = StripIndices(64)});
        }
    }
    for (int j = 0; j < kJoints; ++j)
        writer.WriteJoint(1, "joint" + std::to_string(j));
    writer.WriteMesh(1, {.name = "skin", .material = "plain", .vertices = Strip(kSkinVertices, -2, 0),
                         .indices = StripIndices(kSkinVertices)});
    // The cache's source vertices are the same strip as the mesh "skin", which it names as its
    // target, so skinning starts from the unposed strip.
    Aster::MeshCacheRecord cache{.name = "source", .target = "skin", .vertices = Strip(kSkinVertices, -2, 0)};
    for (int j = 0; j < kJoints; ++j)
        cache.joints.push_back({.name = "joint" + std::to_string(j)});
    // Each vertex takes two neighbouring joints, weighted 0.75 and 0.25, which sum to one. For
    // example, vertex 5 takes joint 1 at 0.75 and joint 2 at 0.25.
    for (int v = 0; v < kSkinVertices; ++v) {
        SkinWeights weights{};
        weights.indices[0] = uint8_t(v % kJoints);
        weights.indices[1] = uint8_t((v + 1) % kJoints);
        weights.weights[0] = 0.75f;
        weights.weights[1] = 0.25f;
        cache.skin.push_back(weights);
    }
    writer.WriteMeshCache(1, cache);
    const std::vector<uint8_t> bytes = writer.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

std::string AnimationFile()
{
    Aster::AnimWriter writer(1, 30);
    std::vector<Aster::AnimationKey> keys;
    // Every track shares these 120 keys, which translate along x by 0.01 per key, up to 1.19.
    for (int k = 0; k < kKeys; ++k)
        keys.push_back({Translation(0.01f * k, 0, 0), 1.0f});
    for (int g = 0; g < kGroups; ++g)
        writer.WriteTrack("group" + std::to_string(g), keys);
    for (int j = 0; j < kJoints; ++j)
        writer.WriteTrack("joint" + std::to_string(j), keys);
    const std::vector<uint8_t> bytes = writer.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Update, then the draw walk, then the replay of the draw list; glFinish waits for the GL work, so
// it counts in the benchmark's wall time.
void RunFrame(Aster::SceneData& scene, const std::map<std::string, Vector4>& parameters, double time)
{
    scene.Update(parameters, "Camera", time, time);
    scene.renderer->Draw(scene.root, Matrix4{}, nullptr);
    scene.renderer->GetDrawList().SetEffect(nullptr);
    scene.renderer->GetDrawList().Execute();
    glFinish();
}

void BM_SceneFrame(benchmark::State& state)
{
    // The window is made once and never destroyed, so later runs of the benchmark reuse the same
    // GL context.
    static HeadlessWindow* window = new HeadlessWindow(256, 256);
    if (!window->IsValid()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // The context must be current before the texture cache and scene below make their GL
    // resources.
    window->MakeCurrent();
    std::string archive;
    // The archive paths use backslashes, the same form as the scene path handed to Aster::Scene,
    // so the loader finds the file.
    BuildDemoArchive({{"bench\\scene.MRZ", SceneFile()}, {"bench\\scene_mrz.anim", AnimationFile()}}, archive);
    DemoArchive files;
    files.LoadBytes(std::vector<uint8_t>(archive.begin(), archive.end()), "bench.qdb");
    RenderContext context;
    ResourceBudget budget;
    ScriptAllowance scripts;
    EffectBook effects{EffectScriptReader(files, scripts)};
    TextureCache textures(context, budget, files);
    Aster::Scene scene(context, SceneSource{files, effects, textures}, "bench", "bench\\scene.MRZ");
    // A null root means the scene or its animation failed to load, and timing an empty frame would
    // mean nothing.
    if (!scene.Data().root) {
        state.SkipWithError("the scene did not load");
        return;
    }
    const std::map<std::string, Vector4> parameters{{"color", {1, 1, 1, 1}}, {"mode", {0, 0, 0, 0}}};

    RunFrame(scene.Data(), parameters, 0.0);  // the first frame builds the buffers and grows the lists
    // The counter is read after the first frame, so only steady frames are counted.
    const int64_t allocationsBefore = heapAllocations.load();
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        RunFrame(scene.Data(), parameters, time);
    }
    const int64_t allocations = heapAllocations.load() - allocationsBefore;

    state.SetItemsProcessed(state.iterations() * (kGroups * kMeshesPerGroup + 1));
    // A nonzero figure means a frame still allocates on the heap after the first one.
    state.counters["heap_allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Wall time: a frame ends with glFinish, so llvmpipe's rasterisation counts too.
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
