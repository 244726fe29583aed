// Live development (--dev) on the sample demo's folder, headless at 1280x720,
// driven as the window drives it (the session's BeforeFrame, then the frame):
//   DevReload/<kind> - from a save (written under a temporary name, then
//       renamed over the file, as editors save) to the end of the first frame
//       drawn with it (glFinish): the wall time a demo maker waits. Kinds: an
//       effect (post_final.fx, the last pass), a texture (a dungeon wall),
//       demo.lua, and the largest scene (dungeon.MRZ, 20 MB with its
//       folder). Text files get one comment line more at each save, so the
//       file really differs; the others are saved with the same bytes.
//       Each save is interleaved with a frame without one, the baseline of
//       the same run. Counters, medians in wall and process CPU time (every
//       thread): latency (save to frame end), frame (the baseline), apply
//       (the session's BeforeFrame that applies the save: reading the folder
//       and reloading); and the frames a save took (1: it showed in the
//       first frame after it). apply_vs_frame_cpu is the apply's CPU over
//       the baseline frame's, medians.
//   DevFolderRead - the part of every save that reads the whole folder again
//       into an archive (OpenDemoFolder), process CPU.
//   DevSoakKind/<kind> - resident memory gained per save over 40 saves of
//       one kind (after 10 unmeasured ones), each shown in a frame.
//   DevSoak - 1000 saves, the four kinds in turn, each followed by the
//       frame that shows it: resident memory (RSS) after loading, after
//       100, 400 and 700 saves and at the end.
// The demo stands paused at 40 s, in the dungeon section, where every file
// above is drawn, so every frame draws the same work. The folder is
// ASTER_DEMO_FOLDER, or demo-pack in the build folder (built with the sample
// demo's assets); it is copied to a temporary folder that the saves change.
#include "BenchFigures.h"
#include "QuietStdout.h"
#include "App/DevSession.h"
#include "Demo/Demo.h"
#include "Demo/FrameTime.h"
#include "Demo/DemoStart.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"
#include "Resource/DemoFolder.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStillAt = 40;      // seconds: the dungeon section
constexpr int kMaxFramesPerSave = 20;  // a save not shown by then counts as lost
constexpr int kSoakSaves = 1000;

const char* const kEffect = "post_final.fx";
const char* const kTexture = "dungeon/d.wall-tex-1.png";
const char* const kScript = "demo.lua";
const char* const kScene = "dungeon/dungeon.MRZ";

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

double ResidentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The copied demo folder, loaded and watched as --dev does.
class DevDemo {
public:
    bool Start(std::string& problem)
    {
        window = std::make_unique<HeadlessWindow>(kWidth, kHeight);
        if (!window->IsValid()) {
            problem = "no headless GL context";
            return false;
        }
        window->MakeCurrent();
        const std::string source = SourceFolder();
        if (!std::filesystem::exists(source + "/demo.lua")) {
            problem = "no sample demo folder at " + source + "; build it or set ASTER_DEMO_FOLDER";
            return false;
        }
        folder = std::filesystem::temp_directory_path() / ("aster3-bench-dev-" + std::to_string(getpid())) / "";
        std::filesystem::remove_all(folder);
        std::filesystem::copy(source, folder, std::filesystem::copy_options::recursive);
        context = std::make_unique<RenderContext>();
        demo = std::make_unique<Demo>(*context);
        QuietStdout quiet;
        if (!LoadDemo(*demo, {folder, ""}, problem))
            return false;
        session = std::make_unique<DevSession>(*demo, folder);
        demo->Resize(kWidth, kHeight);
        demo->Clock().Seek(kStillAt);
        demo->WarmUp();
        demo->Clock().Start();
        demo->Clock().SetPaused(true);
        return true;
    }

    ~DevDemo()
    {
        session.reset();
        demo.reset();
        if (!folder.empty())
            std::filesystem::remove_all(folder.substr(0, folder.size() - 1));
    }

    // The last frame's BeforeFrame, where a save is applied: wall and
    // process CPU seconds.
    double applyWall = 0;
    double applyCpu = 0;

    void Frame()
    {
        const double wall = WallSeconds();
        const double cpu = ProcessCpuSeconds();
        session->BeforeFrame();
        applyWall = WallSeconds() - wall;
        applyCpu = ProcessCpuSeconds() - cpu;
        const double t = FrameTime(demo->Clock().GetTime());
        BeginDemoFrame();
        demo->Update(t);
        demo->Render(t);
        EndDemoFrame();
        glFinish();
    }

    // Saves name as an editor does; text files get one line more.
    void Save(const std::string& name)
    {
        std::string bytes = ReadFile(folder + name);
        if (name.ends_with(".fx") || name.ends_with(".lua"))
            bytes += "-- saved again\n";
        const std::string temporary = folder + name + ".tmp";
        std::ofstream(temporary, std::ios::binary) << bytes;
        std::filesystem::rename(temporary, folder + name);
    }

    // Frames until the session applied a save; how many it took.
    int FramesUntilReloaded(int reloadsBefore)
    {
        int frames = 0;
        while (session->Reloads() == reloadsBefore && frames < kMaxFramesPerSave) {
            Frame();
            ++frames;
        }
        return frames;
    }

    int Reloads() const { return session->Reloads(); }
    const std::string& Folder() const { return folder; }

private:
    std::unique_ptr<HeadlessWindow> window;
    std::string folder;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Demo> demo;
    std::unique_ptr<DevSession> session;
};

DevDemo* SharedDemo(benchmark::State& state)
{
    static std::string problem;
    static DevDemo* demo = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto started = new DevDemo;
        if (started->Start(problem))
            return started;
        delete started;
        return static_cast<DevDemo*>(nullptr);
    }();
    if (!demo)
        state.SkipWithError(problem.c_str());
    return demo;
}

void DevReload(benchmark::State& state, const char* file)
{
    DevDemo* demo = SharedDemo(state);
    if (!demo)
        return;
    QuietStdout quiet;
    demo->Frame();
    std::vector<double> frame, frameCpu, latency, latencyCpu, apply, applyCpu, frames;
    for (auto _ : state) {
        double start = WallSeconds();
        double cpuStart = ProcessCpuSeconds();
        demo->Frame();
        frame.push_back(WallSeconds() - start);
        frameCpu.push_back(ProcessCpuSeconds() - cpuStart);

        const int reloads = demo->Reloads();
        start = WallSeconds();
        cpuStart = ProcessCpuSeconds();
        demo->Save(file);
        frames.push_back(demo->FramesUntilReloaded(reloads));
        latency.push_back(WallSeconds() - start);
        latencyCpu.push_back(ProcessCpuSeconds() - cpuStart);
        apply.push_back(demo->applyWall);
        applyCpu.push_back(demo->applyCpu);
        state.SetIterationTime(latency.back());
    }
    // Wall times: what the demo maker waits; process CPU: the work, which a
    // busy machine does not inflate.
    state.counters["latency_ms"] = Median(latency) * 1000;
    state.counters["frame_ms"] = Median(frame) * 1000;
    state.counters["apply_ms"] = Median(apply) * 1000;
    state.counters["latency_cpu_ms"] = Median(latencyCpu) * 1000;
    state.counters["frame_cpu_ms"] = Median(frameCpu) * 1000;
    state.counters["apply_cpu_ms"] = Median(applyCpu) * 1000;
    state.counters["frames"] = Median(frames);
    state.counters["apply_vs_frame_cpu"] = Median(applyCpu) / Median(frameCpu);
}

BENCHMARK_CAPTURE(DevReload, effect, kEffect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(DevReload, texture, kTexture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(DevReload, script, kScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(DevReload, scene, kScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void DevFolderRead(benchmark::State& state)
{
    DevDemo* demo = SharedDemo(state);
    if (!demo)
        return;
    std::string problem;
    DemoArchive archive;
    for (auto _ : state)
        OpenDemoFolder(demo->Folder(), archive, problem);
}

BENCHMARK(DevFolderRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(15);

void DevSoak(benchmark::State& state)
{
    DevDemo* demo = SharedDemo(state);
    if (!demo)
        return;
    QuietStdout quiet;
    const char* const files[] = {kEffect, kTexture, kScript, kScene};
    for (auto _ : state) {
        state.counters["rss_start_MiB"] = ResidentMiB();
        int lost = 0;
        for (int i = 0; i < kSoakSaves; ++i) {
            const int reloads = demo->Reloads();
            demo->Save(files[i % 4]);
            demo->FramesUntilReloaded(reloads);
            lost += demo->Reloads() == reloads;
            if ((i + 1) % 300 == 100)  // after 100, 400 and 700 saves
                state.counters["rss_" + std::to_string(i + 1) + "_MiB"] = ResidentMiB();
        }
        state.counters["rss_end_MiB"] = ResidentMiB();
        state.counters["lost_saves"] = lost;
    }
}

void DevSoakKind(benchmark::State& state, const char* file)
{
    DevDemo* demo = SharedDemo(state);
    if (!demo)
        return;
    QuietStdout quiet;
    for (int i = 0; i < 10; ++i) {
        const int reloads = demo->Reloads();
        demo->Save(file);
        demo->FramesUntilReloaded(reloads);
    }
    for (auto _ : state) {
        const double start = ResidentMiB();
        for (int i = 0; i < 40; ++i) {
            const int reloads = demo->Reloads();
            demo->Save(file);
            demo->FramesUntilReloaded(reloads);
        }
        state.counters["kib_per_save"] = (ResidentMiB() - start) * 1024 / 40;
    }
}

BENCHMARK_CAPTURE(DevSoakKind, effect, kEffect)->Iterations(1);
BENCHMARK_CAPTURE(DevSoakKind, texture, kTexture)->Iterations(1);
BENCHMARK_CAPTURE(DevSoakKind, script, kScript)->Iterations(1);
BENCHMARK_CAPTURE(DevSoakKind, scene, kScene)->Iterations(1);

BENCHMARK(DevSoak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
