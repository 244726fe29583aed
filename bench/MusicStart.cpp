// What the music adds to a demo start: a small demo (one render entry that
// clears the screen) started as the player starts it, from the archive to
// the first finished frame, on the headless context with SDL's dummy audio
// driver. Interleaved in each repetition:
//   none    the demo without music: the baseline;
//   mp3     the same demo naming a 5-minute MP3 (44.1 kHz stereo, 128 kbit/s);
//   from    the same, started at 4:30 as with --from 270;
//   whole   the baseline plus decoding that MP3 whole on the main thread,
//           which is what the start cost before the music was streamed.
// Reported: medians of the wall time (ms) and of the process CPU time over
// all threads (cpu_ms), and extra_ms = median(mp3) - median(none), the
// figure to keep under 200 ms. sound_ms is the wall time from the start
// until the music's clock moves on (the dummy driver pulls 23 ms buffers at
// the pace of a sound card, so a buffer or two of it is the device's). The MP3 is encoded once (about 20 s) and kept
// in the temporary folder for later runs.
#include "BenchFigures.h"
#include "Demo/ReadWholeMusic.h"
#include "Demo/Demo.h"
#include "Demo/DemoStart.h"
#include "Demo/Music.h"
#include "Resource/ArchiveWriter.h"
#include "Resource/AudioDecoder.h"
#include "Resource/DemoArchive.h"
#include "Gfx/RenderContext.h"
#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr double kMusicSeconds = 300;
constexpr int kRepetitions = 7;
const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "aster3-bench-music-start";

// A chord whose notes glide, with overtones: enough for the encoder and the
// decoder to do the work real music makes them do.
bool WriteLongMp3(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = kMusicRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> chunk(4096 * 2);
    bool ok = true;
    for (int64_t first = 0; ok && first < int64_t(kMusicSeconds * kMusicRate); first += 4096) {
        for (int i = 0; i < 4096; ++i) {
            const double t = double(first + i) / kMusicRate;
            double s = 0;
            for (double hz : {220.0, 277.2, 329.6})
                for (int overtone = 1; overtone <= 3; ++overtone)
                    s += std::sin(2 * std::numbers::pi * hz * overtone * (t + 0.01 * std::sin(t))) / (3.0 * overtone);
            chunk[size_t(i) * 2] = float(0.3 * s);
            chunk[size_t(i) * 2 + 1] = float(0.3 * s * std::cos(t));
        }
        ok = sf_writef_float(file, chunk.data(), 4096) == 4096;
    }
    sf_close(file);
    return ok;
}

// Two archives in one folder: with and without the music.
bool WriteDemos()
{
    std::filesystem::create_directories(kFolder);
    const std::string render = "Render = {{src='a', target={'b'}, demotime={0, 400}}}\n";
    const std::string mp3 = (kFolder / "long.mp3").string();
    return (std::filesystem::exists(mp3) || WriteLongMp3(mp3)) &&
           WriteDemoArchive((kFolder / "none.qdb").string(), {{"demo.lua", render}}) &&
           WriteDemoArchive((kFolder / "mp3.qdb").string(), {{"demo.lua", "soundfile = 'long.mp3'\n" + render}});
}

double ProcessCpuMs()
{
    return ProcessCpuSeconds() * 1e3;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Cost {
    double wallMs, cpuMs;
    double soundMs = 0;  // with music: until its clock moves
};

enum class Start { None, Mp3, From, Whole };

// The player's demo start (AsterWindow::StartDemo) to the first frame. The
// demo is dropped after the timed part, which ends its music.
Cost TimeStart(RenderContext& context, Start start)
{
    const double wall = WallMs(), cpu = ProcessCpuMs();
    auto demo = std::make_unique<Demo>(context);
    demo->Reset();
    std::string error;
    LoadDemo(*demo, {kFolder.string() + "/", start == Start::None || start == Start::Whole ? "none.qdb" : "mp3.qdb"},
             error);
    if (start == Start::Whole) {
        std::vector<float> whole;
        ReadWholeMusic((kFolder / "long.mp3").string(), whole);
        benchmark::DoNotOptimize(whole.data());
    }
    demo->Clock().Seek(start == Start::From ? 270 : 0);
    demo->Resize(640, 360);
    demo->WarmUp();
    demo->Clock().Start();
    const double t = demo->Clock().GetTime();
    demo->Update(t);
    demo->Render(t);
    glFinish();
    Cost cost{WallMs() - wall, ProcessCpuMs() - cpu};
    if (demo->Clock().HasMusic()) {
        while (demo->Clock().GetTime() <= t && WallMs() - wall < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cost.soundMs = WallMs() - wall;
    }
    demo.reset();
    return cost;
}

void MusicStart(benchmark::State& state)
{
    HeadlessWindow window(640, 360);
    if (!window.IsValid()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    if (!WriteDemos()) {
        state.SkipWithError("cannot write the demos");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RenderContext context;
    const Start starts[] = {Start::None, Start::Mp3, Start::From, Start::Whole};
    const char* names[] = {"none", "mp3", "from", "whole"};
    std::vector<double> wall[4], cpu[4], sound[4];
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            for (int i = 0; i < 4; ++i) {
                const Cost cost = TimeStart(context, starts[i]);
                wall[i].push_back(cost.wallMs);
                cpu[i].push_back(cost.cpuMs);
                sound[i].push_back(cost.soundMs);
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = Median(wall[i]);
        state.counters[std::string(names[i]) + "_cpu_ms"] = Median(cpu[i]);
    }
    state.counters["mp3_sound_ms"] = Median(sound[1]);
    state.counters["from_sound_ms"] = Median(sound[2]);
    state.counters["extra_ms"] = Median(wall[1]) - Median(wall[0]);
    state.counters["extra_from_ms"] = Median(wall[2]) - Median(wall[0]);
    state.counters["extra_whole_ms"] = Median(wall[3]) - Median(wall[0]);
}

}  // namespace

BENCHMARK(MusicStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
