// Live development (--dev) of the sample demo's folder at each preview
// scale, headless at 1280x720, frames drawn as the window draws them (the
// screen target, the demo frame, the stretch onto the window, glFinish):
//   DevPreviewScale - rounds of frames at full scale, a half and a quarter
//       a side in turn, at three still times (the intro's tunnel at 5 s,
//       the knight on the road at 26 s, the dungeon at 40 s), each scale
//       measured after one unmeasured frame that makes its buffers. Counters,
//       medians over the rounds of a frame's mean wall and process CPU time
//       (every thread, llvmpipe's included) at each scale: full_ms,
//       half_ms, quarter_ms (and _cpu_ms), and the frame rates against full
//       scale's in the same run: half_fps_vs_full, quarter_fps_vs_full
//       (wall), and the same of CPU.
// The folder is ASTER_DEMO_FOLDER, or demo-pack in the build folder (built
// with the sample demo's assets).
#include "BenchFigures.h"
#include "QuietStdout.h"
#include "Demo/Demo.h"
#include "Demo/DemoStart.h"
#include "Demo/FrameTime.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStillTimes[] = {5, 26, 40};
constexpr int kScales[] = {1, 2, 4};
constexpr int kRounds = 7;
constexpr int kFramesPerRound = 4;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string SourceFolder()
{
    const char* path = getenv("ASTER_DEMO_FOLDER");
    if (path)
        return path;
    return std::filesystem::weakly_canonical(ExecutableFolder() + "../demo-pack").string();
}

void DrawFrame(Demo& demo, double t)
{
    demo.BeginScreen();
    BeginDemoFrame();
    demo.Update(FrameTime(t));
    demo.Render(FrameTime(t));
    EndDemoFrame();
    demo.EndScreen();
    glFinish();
}

struct Times {
    std::vector<double> wall, cpu;  // a frame's mean in each round
};

void DevPreviewScale(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    HeadlessWindow window(kWidth, kHeight);
    if (!window.IsValid()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    window.MakeCurrent();
    const std::string folder = SourceFolder();
    if (!std::filesystem::exists(folder + "/demo.lua")) {
        state.SkipWithError(("no sample demo folder at " + folder + "; build it or set ASTER_DEMO_FOLDER").c_str());
        return;
    }
    RenderContext context;
    Demo demo(context);
    QuietStdout quiet;
    std::string problem;
    if (!LoadDemo(demo, {folder, ""}, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    demo.Resize(kWidth, kHeight);
    demo.WarmUp();
    Times times[std::size(kScales)];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t s = 0; s < std::size(kScales); ++s) {
                demo.SetPreviewScale(kScales[s]);
                DrawFrame(demo, kStillTimes[0]);  // the buffers' first frame
                const double wallStart = WallSeconds();
                const double cpuStart = ProcessCpuSeconds();
                for (int frame = 0; frame < kFramesPerRound; ++frame)
                    for (double t : kStillTimes)
                        DrawFrame(demo, t);
                const double frames = kFramesPerRound * double(std::size(kStillTimes));
                times[s].wall.push_back((WallSeconds() - wallStart) / frames);
                times[s].cpu.push_back((ProcessCpuSeconds() - cpuStart) / frames);
            }
        }
    }
    const char* names[] = {"full", "half", "quarter"};
    for (size_t s = 0; s < std::size(kScales); ++s) {
        state.counters[std::string(names[s]) + "_ms"] = Median(times[s].wall) * 1000;
        state.counters[std::string(names[s]) + "_cpu_ms"] = Median(times[s].cpu) * 1000;
    }
    for (size_t s = 1; s < std::size(kScales); ++s) {
        state.counters[std::string(names[s]) + "_fps_vs_full"] = Median(times[0].wall) / Median(times[s].wall);
        state.counters[std::string(names[s]) + "_cpu_fps_vs_full"] = Median(times[0].cpu) / Median(times[s].cpu);
    }
}

BENCHMARK(DevPreviewScale)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
