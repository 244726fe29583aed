// Sampling 1,000 tracks at one time per frame, with the exact single and
// double precision steps; time moves on by a 60 Hz frame each iteration.
// Items are tracks sampled. The argument is the keys per track: 10 keeps
// every track in the cache; 300 (ten seconds at 30 keys per second, 20 MB
// for all tracks) makes each frame touch a thousand separate pages.
#include "Scene/Animation.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Aster;

namespace {

constexpr int kTracks = 1000;
constexpr double kFrameRate = 30;

std::vector<AnimationTrack> Tracks(int keyCount)
{
    std::vector<AnimationTrack> tracks(kTracks);
    for (int t = 0; t < kTracks; ++t) {
        tracks[t].frameRate = kFrameRate;
        for (int k = 0; k < keyCount; ++k) {
            AnimationKey key;
            for (int i = 0; i < 16; ++i)
                key.matrix[i] = float(t + k * i) * 0.01f;
            key.value = float(k % 2);
            tracks[t].keys.push_back(key);
        }
    }
    return tracks;
}

void BM_SampleTracks(benchmark::State& state)
{
    const int keyCount = int(state.range(0));
    const std::vector<AnimationTrack> tracks = Tracks(keyCount);
    const double length = keyCount / kFrameRate;
    std::vector<AnimationKey> pose(kTracks);
    double time = 0;
    for (auto _ : state) {
        for (int t = 0; t < kTracks; ++t)
            SampleTrack(tracks[t], time, pose[t]);
        benchmark::DoNotOptimize(pose.data());
        benchmark::ClobberMemory();
        time += 1.0 / 60.0;
        if (time > length + 0.5)
            time = -0.5;  // the clamped ends are sampled too
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTracks);
}

}  // namespace

BENCHMARK(BM_SampleTracks)->Arg(10)->Arg(300);
