// Capture throughput on the sample demo (demo.qdb beside the bench folder,
// built once scripts/fetch-assets has run) at 1280x720 and 1920x1080, in
// frames per second, step by step: rendering alone (to glFinish), with the
// read-back through pixel buffer objects, writing PNG files, and encoding an
// MP4 with ffmpeg. Each iteration captures a 30-frame span of the dungeon
// walk, the demo's heaviest part, including the encoder's start and finish.
// Times are wall-clock: the rasteriser's threads and ffmpeg work beside the
// main thread.
//   CaptureAgainstRender - at 1280x720, batches rendered alone, captured to
//       PNG frames and to an MP4 (the defaults: PNG level 1, x264 veryfast),
//       interleaved round after round: png_vs_render and mp4_vs_render are
//       the median time a frame over render alone's; *_ms_frame the medians.
#include "App/Capture.h"
#include "App/PngFolderSink.h"
#include "App/VideoSink.h"
#include "Demo/Demo.h"
#include "Demo/MusicScan.h"
#include "Gfx/FrameReadback.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"

#include "BenchFigures.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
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
        return std::make_unique<PngFolderSink>(folder, width, height, kFastPngLevel);
    if (stage == Stage::Mp4)
        return VideoSink::Open(folder + "/bench.mp4", FinalVideoEncoding("bench.mp4", false, kDefaultVideoPreset),
                               width, height, kFps, ignored);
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

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CaptureAgainstRender(benchmark::State& state)
{
    constexpr int kWidth = 1280, kHeight = 720;
    std::string error;
    std::unique_ptr<Rig> rig = LoadRig(kWidth, kHeight, error);
    if (!rig) {
        state.SkipWithError(error.c_str());
        return;
    }
    char pattern[] = "/tmp/aster3-bench-XXXXXX";
    std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    FrameReadback readback(kWidth, kHeight);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    std::vector<double> render, png, mp4, pngRatios, mp4Ratios;
    for (auto _ : state) {
        auto time = [&](Stage stage) {
            const double start = WallSeconds();
            CaptureBatch(*rig, stage, readback, rgb, folder, kWidth, kHeight);
            return (WallSeconds() - start) / kBatch;
        };
        render.push_back(time(Stage::Render));
        png.push_back(time(Stage::Png));
        mp4.push_back(time(Stage::Mp4));
        pngRatios.push_back(png.back() / render.back());
        mp4Ratios.push_back(mp4.back() / render.back());
    }
    std::filesystem::remove_all(folder);
    state.counters["render_ms_frame"] = Median(render) * 1000;
    state.counters["png_ms_frame"] = Median(png) * 1000;
    state.counters["mp4_ms_frame"] = Median(mp4) * 1000;
    state.counters["png_vs_render"] = Median(pngRatios);
    state.counters["mp4_vs_render"] = Median(mp4Ratios);
}
BENCHMARK(CaptureAgainstRender)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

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
