// Sync tracks evaluated as a frame evaluates them (SyncUniforms::Evaluate,
// every track once at the frame's row): 1,000 tracks of 10,000 keys each,
// a key every 3 rows with the four interpolations in turn, each track
// setting a uniform of its own.
//   SyncSteady - rows advancing as 60 fps play at 125 bpm and 8 rows a
//                beat (0.28 rows a frame), wrapping at the end;
//   SyncRandom - a random row each frame (seeks, loops, an editor's jumps).
// Each iteration is a block of 100 frames, then 100 frames of the baseline
// in the same run: a plain loop reading one key's value per track (the key
// the frame's row falls on), the least any evaluation must touch.
// Counters: evaluation and baseline CPU time per frame (this thread, median
// of the blocks), their ratio (the median of each block pair's own ratio,
// which a shared machine's drifting speed moves less), and heap allocations
// per evaluated frame.
#include "AllocationCounter.h"
#include "BenchFigures.h"
#include "Demo/SyncUniforms.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kTracks = 1000;
constexpr int kKeys = 10000;
constexpr int kKeySpacing = 3;  // rows
constexpr int kRows = kKeys * kKeySpacing;
constexpr int kBlock = 100;     // frames timed together
constexpr double kRowsPerFrame = 125.0 / 60 * 8 / 60;

SyncTracks MakeTracks()
{
    SyncTracks tracks;
    for (int t = 0; t < kTracks; ++t) {
        SyncTrack& track = tracks.FindOrAdd("track" + std::to_string(t));
        for (int k = 0; k < kKeys; ++k)
            track.SetKey({k * kKeySpacing, float((t + k) % 17), SyncInterpolation(k % kSyncInterpolations)});
    }
    return tracks;
}

// The rows of the frames: steady, or random over the keys and a little past
// both ends.
std::vector<double> FrameRows(bool random, size_t count)
{
    std::vector<double> rows(count);
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> anywhere(-10, kRows + 10);
    double row = 0;
    for (double& r : rows) {
        r = random ? anywhere(generator) : row;
        row += kRowsPerFrame;
        if (row > kRows + 10)
            row = -10;
    }
    return rows;
}

float Baseline(const SyncTracks& tracks, double row)
{
    const size_t key = size_t(std::clamp(int(row) / kKeySpacing, 0, kKeys - 1));
    float sum = 0;
    for (const SyncTrack& track : tracks)
        sum += track.Keys()[key].value;
    return sum;
}

void SyncEvaluation(benchmark::State& state, bool random)
{
    SyncTracks tracks = MakeTracks();
    SyncUniforms uniforms;
    uniforms.Map(tracks, {});
    const std::vector<double> rows = FrameRows(random, size_t(state.max_iterations) * kBlock);
    std::vector<double> evaluations, baselines, ratios;
    int64_t allocations = 0;
    size_t frame = 0;
    for (auto _ : state) {
        const int64_t allocationsBefore = heapAllocations.load();
        double before = ThreadCpuSeconds();
        for (int i = 0; i < kBlock; ++i) {
            uniforms.Evaluate(tracks, rows[frame + size_t(i)]);
            benchmark::DoNotOptimize(uniforms.Uniforms().data());
            benchmark::ClobberMemory();
        }
        const double evaluation = (ThreadCpuSeconds() - before) / kBlock;
        allocations += heapAllocations.load() - allocationsBefore;
        evaluations.push_back(evaluation);

        before = ThreadCpuSeconds();
        for (int i = 0; i < kBlock; ++i)
            benchmark::DoNotOptimize(Baseline(tracks, rows[frame + size_t(i)]));
        baselines.push_back((ThreadCpuSeconds() - before) / kBlock);
        ratios.push_back(evaluations.back() / baselines.back());
        frame += kBlock;
    }
    state.counters["ms/frame"] = Median(evaluations) * 1000;
    state.counters["baseline_ms/frame"] = Median(baselines) * 1000;
    state.counters["vs_baseline"] = Median(ratios);
    state.counters["allocs/frame"] = double(allocations) / double(frame);
}

void SyncSteady(benchmark::State& state)
{
    SyncEvaluation(state, false);
}
BENCHMARK(SyncSteady)->Unit(benchmark::kMillisecond)->Iterations(200);

void SyncRandom(benchmark::State& state)
{
    SyncEvaluation(state, true);
}
BENCHMARK(SyncRandom)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
