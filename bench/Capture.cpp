// Capture throughput on the sample demo (demo.qdb beside the bench folder,
// built once scripts/fetch-assets has run) at 1280x720 and 1920x1080, in
// frames per second, step by step: rendering alone (to glFinish), with the
// read-back through pixel buffer objects, writing PNG files, and encoding an
// MP4 with ffmpeg. Each iteration captures a 30-frame span of the dungeon
// walk, the demo's heaviest part, including the encoder's start and finish.
// Times are wall-clock: the rasteriser's threads and ffmpeg work beside the
// main thread.
#include "App/Capture.h"
#include "App/PngFolderSink.h"
#include "App/VideoSink.h"
#include "Demo/Demo.h"
#include "Demo/MusicScan.h"
#include "Gfx/FrameReadback.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBatch = 30;         // frames per iteration
constexpr double kStart = 40.0;    // demo seconds: the knight walks the dungeon
constexpr int kFps = 60;

enum class Stage { Render, Readback, Png, Mp4 };

// A loaded demo on an off-screen context of one size.
struct Rig {
    Rig(int width, int height) : window(width, height) {}
    HeadlessWindow window;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Demo> demo;
    // Each batch goes back to the same 30 frames: half a second, well
    // within what the scan keeps behind.
    std::unique_ptr<MusicScan> music;
};

std::unique_ptr<Rig> LoadRig(int width, int height, std::string& error)
{
    auto rig = std::make_unique<Rig>(width, height);
    if (!rig->window.IsValid()) {
        error = "no headless GL context";
        return nullptr;
    }
    std::string demoPath = ExecutableFolder() + "/../demo.qdb";
    if (!std::filesystem::exists(demoPath)) {
        error = "no sample demo at " + demoPath;
        return nullptr;
    }
    rig->context = std::make_unique<RenderContext>();
    rig->demo = std::make_unique<Demo>(*rig->context);
    if (!LoadCaptureDemo(*rig->demo, demoPath, error))
        return nullptr;
    rig->music = OpenCaptureMusic(*rig->demo, kStart);
    rig->demo->Resize(width, height);
    rig->demo->WarmUp();
    return rig;
}

std::unique_ptr<FrameSink> OpenSink(Stage stage, const std::string& folder, int width, int height)
{
    std::string ignored;
    if (stage == Stage::Png)
        return std::make_unique<PngFolderSink>(folder, width, height);
    if (stage == Stage::Mp4)
        return VideoSink::Open(folder + "/bench.mp4", FinalVideoEncoding("bench.mp4", false), width, height, kFps,
                               ignored);
    return nullptr;
}

void CaptureBatch(Rig& rig, Stage stage, FrameReadback& readback, std::vector<uint8_t>& rgb,
                  const std::string& folder, int width, int height)
{
    std::unique_ptr<FrameSink> sink = OpenSink(stage, folder, width, height);
    if (sink)
        sink->Begin({});
    for (int frame = 0; frame < kBatch || readback.Queued() > 0; ++frame) {
        if (frame < kBatch) {
            RenderCaptureFrame(*rig.demo, kStart + double(frame) / kFps, rig.music.get());
            if (stage == Stage::Render) {
                glFinish();
                continue;
            }
            readback.Queue();
        }
        if (readback.Queued() == 2 || frame >= kBatch) {
            const uint8_t* pixels = readback.MapOldest();
            ToTopDownRgb(pixels, width, height, rgb.data());
            readback.Release();
            if (sink)
                sink->Write(rgb.data());
        }
    }
    if (sink)
        sink->Finish();
}

void BM_Capture(benchmark::State& state, Stage stage)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    std::string error;
    std::unique_ptr<Rig> rig = LoadRig(width, height, error);
    if (!rig) {
        state.SkipWithError(error.c_str());
        return;
    }
    char pattern[] = "/tmp/aster3-bench-XXXXXX";
    std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    FrameReadback readback(width, height);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (auto _ : state)
        CaptureBatch(*rig, stage, readback, rgb, folder, width, height);
    state.SetItemsProcessed(state.iterations() * kBatch);
    std::filesystem::remove_all(folder);
}

}  // namespace

#define CAPTURE_BENCHMARK(name, stage)                                                    \
    BENCHMARK_CAPTURE(BM_Capture, name, stage)                                            \
        ->Args({1280, 720})                                                               \
        ->Args({1920, 1080})                                                              \
        ->Iterations(2)                                                                   \
        ->UseRealTime()                                                                   \
        ->Unit(benchmark::kMillisecond)

CAPTURE_BENCHMARK(Render, Stage::Render);
CAPTURE_BENCHMARK(Readback, Stage::Readback);
CAPTURE_BENCHMARK(Png, Stage::Png);
CAPTURE_BENCHMARK(Mp4, Stage::Mp4);
