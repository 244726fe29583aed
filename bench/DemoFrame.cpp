// The sample demo on the headless context (1280x720, as the player's window):
//   DemoUpdate  - engine CPU time of Update per frame (processes: animation,
//                 skinning, camera, uniforms, GPU buffer preparation);
//   DemoRender  - engine CPU time of Render per frame (record, sort, execute),
//                 with glFinish outside the timed part before and after, so
//                 the rasteriser's queued work is not counted;
//   DemoStart   - from opening the archive to the first finished frame
//                 (arg 1: with the music decoded, arg 0: without the music);
//   DemoLoad    - the same start without WarmUp's draws (the archive, the
//                 script, scenes, effects and every texture);
//   DecodeLimit - reading the archive file and decoding every PNG and JPEG in
//                 it with bare libpng / TurboJPEG: what a start cannot beat.
// These starts are warm: the process has loaded the demo before. What a user
// waits for, a new process, is bench_ColdStart's.
// Fixed iteration counts: each timed part sits between untimed ones that take
// far longer (a whole frame on llvmpipe), so a minimum time would run for ages.
// Frames step at 60 per second through the demo and wrap at its end. CPU
// time of DemoUpdate and DemoRender is the main thread's (the engine's own
// work); the start benchmarks count the whole process, Mesa's rasteriser
// threads included.
// allocs/frame counts our heap allocations (operator new) in the timed part.
// The archive is ASTER_DEMO, or demo.qdb in the build folder (built with the
// sample demo's assets); its folder is the working directory, as in the player.
#include "BareDecode.h"
#include "QuietStdout.h"
#include "AllocationCounter.h"
#include "Demo/Demo.h"
#include "Demo/FrameTime.h"
#include "Resource/DemoArchive.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::string DemoPath()
{
    const char* path = getenv("ASTER_DEMO");
    if (path)
        return path;
    return std::filesystem::weakly_canonical(ExecutableFolder() + "../demo.qdb").string();
}

HeadlessWindow* Window()
{
    static HeadlessWindow* window = new HeadlessWindow(kWidth, kHeight);
    if (!window->IsValid())
        return nullptr;
    window->MakeCurrent();
    return window;
}

RenderContext& Context()
{
    static RenderContext* context = new RenderContext();
    return *context;
}

// Opens the archive from its folder and loads it as the player's demo start
// does; folder is the working directory (one without the music leaves it out).
std::unique_ptr<Demo> LoadDemo(const std::string& archive, const std::string& folder)
{
    std::filesystem::current_path(folder);
    auto demo = std::make_unique<Demo>(Context());
    demo->Context().OpenArchive(archive);
    demo->Reset();
    demo->LoadScript("demo.lua");
    demo->Resize(kWidth, kHeight);
    return demo;
}

std::unique_ptr<Demo> StartDemo(const std::string& archive, const std::string& folder)
{
    std::unique_ptr<Demo> demo = LoadDemo(archive, folder);
    demo->WarmUp();
    return demo;
}

std::string DemoFolder()
{
    return std::filesystem::path(DemoPath()).parent_path().string();
}

// Skips the benchmark with the reason when there is no context or no demo.
bool HaveSampleDemo(benchmark::State& state)
{
    if (Window() && std::filesystem::exists(DemoPath()))
        return true;
    state.SkipWithError(("no sample demo at " + DemoPath() + "; build it or set ASTER_DEMO").c_str());
    return false;
}

// The sample demo loaded once for the frame benchmarks; null when missing.
Demo* SampleDemo(benchmark::State& state)
{
    static std::unique_ptr<Demo> demo;
    if (!HaveSampleDemo(state))
        return nullptr;
    if (!demo) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        QuietStdout quiet;
        demo = StartDemo(DemoPath(), DemoFolder());
    }
    if (demo->endTime <= 0) {
        state.SkipWithError(("the sample demo at " + DemoPath() + " has nothing to play").c_str());
        return nullptr;
    }
    return demo.get();
}

class FrameClock {
public:
    explicit FrameClock(double end) : end(end) {}
    double Next()
    {
        t += kFrameSeconds;
        if (t >= end)
            t = 0;
        return FrameTime(t);
    }

private:
    double end;
    double t = 0;
};

enum class FrameHalf { Update, Render };

// Times one half of each frame and counts its heap allocations. The other
// half runs untimed, and glFinish before and after the timed part keeps the
// rasteriser's queued work out of it.
void TimeFrameHalf(benchmark::State& state, FrameHalf timed)
{
    Demo* demo = SampleDemo(state);
    if (!demo)
        return;
    FrameClock clock(demo->endTime);
    int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double t = clock.Next();
        if (timed == FrameHalf::Render)
            demo->Update(t);
        glFinish();
        state.ResumeTiming();
        const int64_t before = heapAllocations.load();
        if (timed == FrameHalf::Update)
            demo->Update(t);
        else
            demo->Render(t);
        allocations += heapAllocations.load() - before;
        state.PauseTiming();
        if (timed == FrameHalf::Update)
            demo->Render(t);  // keeps the GPU side as in the player
        glFinish();
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void DemoUpdate(benchmark::State& state)
{
    TimeFrameHalf(state, FrameHalf::Update);
}
BENCHMARK(DemoUpdate)->Unit(benchmark::kMillisecond)->Iterations(200);

void DemoRender(benchmark::State& state)
{
    TimeFrameHalf(state, FrameHalf::Render);
}
BENCHMARK(DemoRender)->Unit(benchmark::kMillisecond)->Iterations(200);

// A folder without the music, for starts that leave it out.
std::string NoMusicFolder()
{
    const std::string folder = std::filesystem::temp_directory_path() / "aster3-bench-no-music";
    std::filesystem::create_directories(folder);
    return folder;
}

// Untimed: drops the demo with its archive, so the next start reads the file again.
void DropStart(benchmark::State& state, std::unique_ptr<Demo>& demo)
{
    state.PauseTiming();
    demo.reset();
    state.ResumeTiming();
}

void DemoStart(benchmark::State& state)
{
    if (!HaveSampleDemo(state))
        return;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string folder = state.range(0) != 0 ? DemoFolder() : NoMusicFolder();
    for (auto _ : state) {
        QuietStdout quiet;
        std::unique_ptr<Demo> demo = StartDemo(DemoPath(), folder);
        demo->Update(0);
        demo->Render(0);
        glFinish();
        DropStart(state, demo);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DemoStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

// The start without WarmUp's draws: the archive, the script and its scenes
// and effects, and WarmUp's update of every render entry's start time (which
// decodes and uploads every texture). What is left of a start is drawing:
// each entry into one pixel (which builds the driver's shader code) and
// the first frame, rasterised whole on the processor by llvmpipe.
void DemoLoad(benchmark::State& state)
{
    if (!HaveSampleDemo(state))
        return;
    for (auto _ : state) {
        QuietStdout quiet;
        std::unique_ptr<Demo> demo = LoadDemo(DemoPath(), NoMusicFolder());
        for (const auto& entry : demo->RenderEntries())
            demo->Update(entry->demoStart);
        glFinish();
        DropStart(state, demo);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DemoLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

void DecodeLimit(benchmark::State& state)
{
    if (!HaveSampleDemo(state))
        return;
    tjhandle turbo = tjInitDecompress();
    std::vector<uint8_t> pixels;
    int64_t images = 0;
    for (auto _ : state)
        images = DecodeArchiveImages(DemoPath(), turbo, pixels);
    tjDestroy(turbo);
    state.counters["images"] = double(images);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);

}  // namespace
