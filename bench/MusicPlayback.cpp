// How evenly the music clock follows real play. Two seconds of a sine on
// SDL's "disk" audio driver, which paces itself like a device and writes
// what it takes to a file, read like frames every 2 ms. The wall clock is
// the baseline, measured in the same run:
//   drift_ms        music time moved minus wall time passed
//   step_p95_ms     95th percentile of |music step - wall step| between reads
//   lead_band_ms    how much the device's lead over the clock varies
//   start_ms        wall time from Play to the first read that moved
// On a quiet machine: drift within a few ms, steps under 2 ms, band under a
// buffer or two (23 ms each). A busy machine stretches all of them; that is
// why they are figures here and not test assertions.
#include "Resource/AudioDecoder.h"
#include "Demo/Music.h"
#include "Demo/MusicTestFiles.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Read {
    double wall, music, device;  // seconds
};

void MusicClockAgainstWallClock(benchmark::State& state)
{
    TempFolder folder;
    const std::string taken = folder / "taken.raw";
    const std::string path = folder / "sine.wav";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", taken.c_str(), 1);
    if (!WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kMusicRate, 2, 3.0, 1000.0)) {
        state.SkipWithError("cannot write the music file");
        return;
    }
    double drift = 0, p95 = 0, band = 0, startMs = 0;
    for (auto _ : state) {
        std::unique_ptr<Music> music = LoadMusic(path);
        if (!music) {
            state.SkipWithError("no music");
            break;
        }
        std::vector<Read> reads;
        reads.reserve(4000);
        music->Play();
        const Clock::time_point start = Clock::now();
        while (SecondsSince(start) < 2.0) {
            const double before = SecondsSince(start);
            const double time = music->GetTime();
            const double after = SecondsSince(start);
            std::error_code error;
            const double device = double(std::filesystem::file_size(taken, error)) / (kMusicRate * 2 * sizeof(float));
            if (after - before < 0.0002)  // this thread was not interrupted meanwhile
                reads.push_back({(before + after) / 2, time, device});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto moving = std::find_if(reads.begin(), reads.end(), [](const Read& r) { return r.music > 0; });
        if (reads.end() - moving < 2) {
            state.SkipWithError("the device never pulled");
            break;
        }
        std::vector<double> stepErrors;
        double leadMin = 1e9, leadMax = -1e9;
        for (auto r = moving + 1; r != reads.end(); ++r) {
            stepErrors.push_back(std::fabs((r->music - (r - 1)->music) - (r->wall - (r - 1)->wall)));
            leadMin = std::min(leadMin, r->device - r->music);
            leadMax = std::max(leadMax, r->device - r->music);
        }
        std::sort(stepErrors.begin(), stepErrors.end());
        p95 = stepErrors[stepErrors.size() * 95 / 100] * 1000;
        drift = ((reads.back().music - moving->music) - (reads.back().wall - moving->wall)) * 1000;
        band = (leadMax - leadMin) * 1000;
        startMs = moving->wall * 1000;
    }
    state.counters["drift_ms"] = drift;
    state.counters["step_p95_ms"] = p95;
    state.counters["lead_band_ms"] = band;
    state.counters["start_ms"] = startMs;
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace

BENCHMARK(MusicClockAgainstWallClock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
