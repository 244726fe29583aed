// Parsing a 50 MB MRZ scene from memory: 100 meshes of 11,800 vertices
// under transforms, with materials, a camera and one skinned mesh. Bytes
// per second is the parse speed; items are records.
#include "Scene/MrzLoader.h"
#include "Scene/MrzWriter.h"

#include <benchmark/benchmark.h>

using namespace Aster;
using namespace Aster::SceneGraph;

namespace {

constexpr int kMeshes = 100;
constexpr uint32_t kVertices = 11800;

// records is set by hand to match the writes below. Material, group, camera transform, camera,
// joint and mesh cache make 6, and a transform plus a mesh per part adds 200, giving 206.
std::vector<uint8_t> SceneFile(uint32_t& records)
{
    MrzWriter w;
    Material material("hull_metal");
    material.vectorParams["color"] = {1, 1, 1, 1};
    material.textureParams["color_tex"] = "hull.png";
    w.WriteMaterial(0, material);
    w.WriteGroup(0, "root");
    w.WriteTransform(1, "Camera");
    w.WriteCamera(2, "cam", 60);
    w.WriteJoint(1, "bone");
    MeshRecord mesh{.material = "hull_metal"};
    for (uint32_t v = 0; v < kVertices; ++v)
        mesh.vertices.push_back({{float(v), 0, 0}, {255, 255, 255, 255}, {0, 0, 1}, {0, 0}});
    // 35,400 indices cycle through the 11,800 vertices three times.
    for (uint32_t i = 0; i < kVertices * 3; ++i)
        mesh.indices.push_back(i % kVertices);
    // The same mesh record is written 100 times, with only its name changed.
    for (int m = 0; m < kMeshes; ++m) {
        w.WriteTransform(1, "part" + std::to_string(m));
        mesh.name = "mesh" + std::to_string(m);
        w.WriteMesh(2, mesh);
    }
    w.WriteMeshCache(1, {.name = "skin", .target = "mesh0", .vertices = mesh.vertices,
                         .joints = {{"bone", {}}},
                         .skin = std::vector<SkinWeights>(kVertices, SkinWeights{{0}, {1}})});
    records = 6 + 2 * kMeshes;
    return w.Bytes();
}

void BM_ParseMrz(benchmark::State& state)
{
    uint32_t records = 0;
    const std::vector<uint8_t> file = SceneFile(records);
    // Each iteration parses the whole file with a newly constructed loader.
    for (auto _ : state) {
        NodeTree tree = MrzLoader().Load(file);
        benchmark::DoNotOptimize(tree.root.get());
    }
    // The whole file counts as processed once per parse.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * records);
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_ParseMrz)->Unit(benchmark::kMillisecond);
