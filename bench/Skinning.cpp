// SkinMesh on a mesh of 100,000 vertices (position and normal) bound to 64
// joints with 1, 2, 4 or 8 influences per vertex, beside a reference in the
// same run: the generic loop SkinMesh had before it ran one loop per
// influence count and moved positions and normals alone, which reads each
// vertex's 40-byte skin record, blends up to the first negligible weight and
// reads and writes whole 36-byte vertices, over the same vertices with a
// palette computed beforehand (SkinMesh's time includes its palette).
//
// Process CPU time (one thread here), medians of interleaved rounds: each
// round times a block of passes of one side, then of the other, the order
// alternating from round to round, so a load on the machine falls on both.
// Counters: vertices per second of each side, SkinMesh's speed-up over the
// reference, and SkinMesh against ozz-animation's SkinningJob at that
// influence count where its figures are known: against its vertices per
// second, and against its speed-up over the same reference.
#include "BenchFigures.h"
#include "Scene/Skinning.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <emmintrin.h>
#include <random>
#include <vector>

using namespace Aster;
using namespace Aster::SceneGraph;

namespace {

constexpr uint32_t kVertices = 100000;
constexpr int kJoints = 64;
constexpr int kRounds = 21;
constexpr int kPassesPerBlock = 10;

Matrix4 Pose(int joint, float angle)
{
    const float a = 0.05f * float(joint) + angle;
    Matrix4 m;
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    m[13] = 0.5f;
    return m;
}

// Eight chains of eight joints, posed away from their bind pose, and a
// target mesh with its skinned source, checked as the loader checks it.
struct SkinnedMesh {
    Group root{"root"};
    GeometryCache* cache = new GeometryCache("skin");

    explicit SkinnedMesh(int influences)
    {
        std::vector<Joint*> joints;
        for (int k = 0; k < kJoints; ++k) {
            auto* joint = new Joint("joint" + std::to_string(k), Pose(k, 0.3f));
            joint->inverseBind = Inverse(Pose(k, 0));
            if (k % 8 == 0)
                root.AddChild(joint);
            else
                joints.back()->AddChild(joint);
            joints.push_back(joint);
        }
        auto* target = new Geometry("target");
        target->Allocate(kVertices, 0);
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
        CheckSkin(*cache);
    }

    // Each joint's world matrix times its inverse bind: the mesh hangs at
    // the root, so this is the palette SkinMesh computes, up to rounding.
    std::vector<Matrix4> Palette() const
    {
        std::vector<Matrix4> palette;
        for (const Joint* joint : cache->joints) {
            Matrix4 world;
            AccumulateWorld(joint, world);
            palette.push_back(world * joint->inverseBind);
        }
        return palette;
    }
};

// The reference: SkinMesh's vertex loop before it was split by influence count.
void GenericSkinLoop(const Matrix4* palette, const MeshVertex* source, const SkinWeights* skin, MeshVertex* target,
                     uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v) {
        const SkinWeights& s = skin[v];
        __m128 c0 = _mm_setzero_ps(), c1 = c0, c2 = c0, c3 = c0;
        for (int i = 0; i < MaxInfluences; ++i) {
            const float w = s.weights[i];
            if (w < NegligibleWeight)
                break;
            const float* x = palette[s.indices[i]].m;
            const __m128 weight = _mm_set1_ps(w);
            c0 = _mm_add_ps(c0, _mm_mul_ps(weight, _mm_loadu_ps(x)));
            c1 = _mm_add_ps(c1, _mm_mul_ps(weight, _mm_loadu_ps(x + 4)));
            c2 = _mm_add_ps(c2, _mm_mul_ps(weight, _mm_loadu_ps(x + 8)));
            c3 = _mm_add_ps(c3, _mm_mul_ps(weight, _mm_loadu_ps(x + 12)));
        }
        const MeshVertex& src = source[v];
        MeshVertex& dst = target[v];
        const __m128 position = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(src.position[0])),
                                                      _mm_mul_ps(c1, _mm_set1_ps(src.position[1]))),
                                           _mm_add_ps(_mm_mul_ps(c2, _mm_set1_ps(src.position[2])), c3));
        const __m128 normal = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(src.normal[0])),
                                                    _mm_mul_ps(c1, _mm_set1_ps(src.normal[1]))),
                                         _mm_mul_ps(c2, _mm_set1_ps(src.normal[2])));
        auto* out = reinterpret_cast<float*>(&dst);
        _mm_storeu_ps(out, position);
        std::memcpy(dst.color, src.color, sizeof dst.color);
        _mm_storeu_ps(out + 4, normal);
        std::memcpy(dst.uv, src.uv, sizeof dst.uv);
    }
}

struct Medians {
    double ours = 0, reference = 0;  // process CPU seconds per pass
};

template <class Ours, class Reference>
Medians InterleavedMedians(Ours ours, Reference reference)
{
    std::vector<double> oursTimes, referenceTimes;
    auto block = [](auto& pass, std::vector<double>& times) {
        const double start = ProcessCpuSeconds();
        for (int i = 0; i < kPassesPerBlock; ++i)
            pass();
        times.push_back((ProcessCpuSeconds() - start) / kPassesPerBlock);
    };
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            block(ours, oursTimes);
            block(reference, referenceTimes);
        } else {
            block(reference, referenceTimes);
            block(ours, oursTimes);
        }
    }
    return {Median(oursTimes), Median(referenceTimes)};
}

// ozz-animation's SkinningJob at 1, 4 and 8 influences on this machine type
// (default SSE2 flags, one core): its vertices per second, and its speed
// over the reference loop measured beside it. The speeds of a shared virtual
// machine drift from run to run by more than a third, while a ratio of two
// loops timed in the same rounds holds, so the ratio is the steadier bar.
struct OzzFigure {
    double verticesPerSecond = 0;
    double overReference = 0;
};

OzzFigure Ozz(int influences)
{
    switch (influences) {
    case 1: return {450e6, 1 / 0.64};
    case 4: return {180e6, 1 / 0.81};
    case 8: return {95e6, 1.0};
    default: return {};
    }
}

void BM_SkinMesh(benchmark::State& state)
{
    const int influences = int(state.range(0));
    SkinnedMesh mesh(influences);
    const std::vector<Matrix4> palette = mesh.Palette();
    std::vector<MeshVertex> referenceTarget(kVertices);
    auto ours = [&] {
        SkinMesh(*mesh.cache);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        GenericSkinLoop(palette.data(), mesh.cache->vertices.get(), mesh.cache->skin.get(), referenceTarget.data(),
                        kVertices);
        benchmark::ClobberMemory();
    };
    ours();  // first touches outside the timing
    reference();

    Medians medians;
    for (auto _ : state) {
        medians = InterleavedMedians(ours, reference);
        state.SetIterationTime(medians.ours);
    }
    const double oursRate = kVertices / medians.ours, referenceRate = kVertices / medians.reference;
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
    state.counters["ours_Mvertices/s"] = oursRate / 1e6;
    state.counters["reference_Mvertices/s"] = referenceRate / 1e6;
    state.counters["speedup_vs_reference"] = oursRate / referenceRate;
    if (const OzzFigure ozz = Ozz(influences); ozz.verticesPerSecond > 0) {
        state.counters["vs_ozz_bar"] = oursRate / ozz.verticesPerSecond;
        state.counters["vs_ozz_by_reference"] = oursRate / referenceRate / ozz.overReference;
    }
}

}  // namespace

// One iteration holds every interleaved round; its time is SkinMesh's median pass.
BENCHMARK(BM_SkinMesh)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
