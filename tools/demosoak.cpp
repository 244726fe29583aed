// demosoak [--restart] <archive> [minutes] [samples.csv]: plays a demo on
// the headless context (1280x720, no display needed) pass after pass for the
// given time (default 10 minutes). The demo starts once, as the player's demo
// start does (the music on a silent output), and each pass plays its frames
// from 0 to the end time on the wall clock, so later passes show what frames
// alone do to memory. With --restart every pass is a new demo start instead
// (archive reopened, a fresh Demo, frames on the demo's own clock), which
// shows what a start leaves behind. Once a second the resident memory and
// the heap in use are sampled (and written to the CSV file when one is
// named); every frame checks glGetError, and a frame over a second is
// reported. The summary gives each pass's memory and the growth after the
// first pass. Exit status 1 when, after the first pass, the heap in use grew
// by more than 1% or RSS by more than 5%, or when a GL error was seen.
#include "Demo/Demo.h"
#include "Demo/FrameTime.h"
#include "Demo/DemoStart.h"
#include "Gfx/FrameState.h"
#include "Gfx/RenderContext.h"
#include "Platform/HeadlessWindow.h"

#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using Clock = std::chrono::steady_clock;

long ResidentKiB()
{
    long pages = 0, resident = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The heap in use (malloc's, both from its arenas and mapped blocks): RSS
// can grow while this stays flat, when freed memory is kept by the allocator.
long HeapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

struct Pass {
    int frames = 0;
    long startKiB = 0;  // after loading
    long peakKiB = 0;
    long peakHeapKiB = 0;
    long endKiB = 0;
};

class Soak {
public:
    Soak(std::string archive, bool restart, Clock::time_point deadline, FILE* csv)
        : archive(std::move(archive)), restart(restart), deadline(deadline), csv(csv) {}

    void Run(RenderContext& context, HeadlessWindow& window)
    {
        start = Clock::now();
        nextSample = start;
        while (Clock::now() < deadline) {
            passes.push_back({});
            if (restart || !demo)
                StartDemo(context);
            passStart = Clock::now();
            passes.back().startKiB = ResidentKiB();
            PlayPass(window);
            passes.back().endKiB = ResidentKiB();
        }
    }

    int Report() const
    {
        fprintf(stderr, "demosoak: %zu passes, %d GL errors\n", passes.size(), ErrorCount());
        for (const auto& [error, count] : glErrors)
            fprintf(stderr, "  GL error 0x%04X seen %d times\n", error, count);
        for (size_t i = 0; i < passes.size(); ++i) {
            const Pass& p = passes[i];
            fprintf(stderr,
                    "  pass %zu: %d frames, RSS after load %ld KiB, peak %ld KiB, at end %ld KiB; heap peak %ld KiB\n",
                    i + 1, p.frames, p.startKiB, p.peakKiB, p.endKiB, p.peakHeapKiB);
        }
        if (passes.size() < 2) {
            fprintf(stderr, "demosoak: one pass only; play longer to see growth after the first pass\n");
            return ErrorCount() ? 1 : 0;
        }
        const long rssGrowth = GrowthAfterFirstPass("RSS", &Pass::peakKiB);
        const long heapGrowth = GrowthAfterFirstPass("heap in use", &Pass::peakHeapKiB);
        // The heap in use is the measure of growth. The allocator keeps some
        // freed pages resident as it adapts its thresholds, so RSS steps up
        // by a few MB before it settles; only more than that counts.
        const bool grew = heapGrowth * 100 > passes[0].peakHeapKiB || rssGrowth * 20 > passes[0].peakKiB;
        return ErrorCount() || grew ? 1 : 0;
    }

private:
    // Prints and returns the growth of a per-pass peak after the first pass.
    long GrowthAfterFirstPass(const char* what, long Pass::*peak) const
    {
        const long first = passes[0].*peak;
        long later = 0;
        for (size_t i = 1; i < passes.size(); ++i)
            later = std::max(later, passes[i].*peak);
        fprintf(stderr, "demosoak: peak %s of the first pass %ld KiB, of the later passes %ld KiB (%+ld KiB)\n", what,
                first, later, later - first);
        return later - first;
    }

    void StartDemo(RenderContext& context)
    {
        demo.reset();  // as a second demo start: the previous demo goes
        demo = std::make_unique<Demo>(context);
        demo->Reset();
        std::string ignored;  // a demo that fails to load plays what it holds, as in the player
        LoadDemo(*demo, DemoLocationOf(archive), ignored);
        demo->Resize(kWidth, kHeight);
        demo->WarmUp();
        demo->Clock().Start();
    }

    void PlayPass(HeadlessWindow& window)
    {
        Pass& pass = passes.back();
        while (Clock::now() < deadline) {
            double t = restart ? demo->Clock().GetTime() : std::chrono::duration<double>(Clock::now() - passStart).count();
            if (demo->endTime != 0 && t >= demo->endTime)
                return;
            const auto frameStart = Clock::now();
            DrawFrame(FrameTime(t));
            window.Present();
            ReportSlowFrame(t, Clock::now() - frameStart);
            ++pass.frames;
            CheckGLErrors();
            if (Clock::now() >= nextSample)
                Sample();
        }
    }

    // The player's demo frame, opened and closed as the window does it.
    void DrawFrame(double t)
    {
        BeginDemoFrame();
        demo->Update(t);
        demo->Render(t);
        EndDemoFrame();
    }

    // A frame that takes over a second would be a hang to a viewer.
    void ReportSlowFrame(double t, Clock::duration took)
    {
        const double seconds = std::chrono::duration<double>(took).count();
        if (seconds > 1.0)
            fprintf(stderr, "demosoak: pass %zu, frame at %.3f s took %.1f s\n", passes.size(), t, seconds);
    }

    void CheckGLErrors()
    {
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
            ++glErrors[error];
    }

    void Sample()
    {
        const long kib = ResidentKiB();
        Pass& pass = passes.back();
        pass.peakKiB = std::max(pass.peakKiB, kib);
        pass.peakHeapKiB = std::max(pass.peakHeapKiB, HeapInUseKiB());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (csv) {
            fprintf(csv, "%.0f,%zu,%ld,%ld\n", seconds, passes.size(), kib, HeapInUseKiB());
            fflush(csv);  // readable while the soak runs
        }
        nextSample += std::chrono::seconds(1);
    }

    int ErrorCount() const
    {
        int total = 0;
        for (const auto& [error, count] : glErrors)
            total += count;
        return total;
    }

    std::string archive;
    bool restart;
    Clock::time_point deadline;
    Clock::time_point passStart;
    FILE* csv;
    Clock::time_point start;
    Clock::time_point nextSample;
    std::unique_ptr<Demo> demo;
    std::vector<Pass> passes;
    std::map<GLenum, int> glErrors;
};

const char kUsage[] =
    "usage: demosoak [--restart] ARCHIVE [MINUTES] [SAMPLES.csv]\n"
    "Plays the demo ARCHIVE headless, pass after pass, for MINUTES (default 10),\n"
    "and reports the memory of each pass; exit status 1 when memory grew after\n"
    "the first pass or a GL error was seen.\n"
    "  --restart      start the demo anew for every pass\n"
    "  SAMPLES.csv    write a sample of RSS and heap in use once a second\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n";

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        printf("demosoak %s\n", ASTER_VERSION);
        return 0;
    }
    const bool restart = first == "--restart";
    if (restart) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 4 || argv[1][0] == '-') {
        fprintf(stderr, "demosoak: expected [--restart] ARCHIVE [MINUTES] [SAMPLES.csv] (see --help)\n");
        return 2;
    }
    const std::filesystem::path archive = std::filesystem::absolute(argv[1]);
    const double minutes = argc > 2 ? atof(argv[2]) : 10.0;
    FILE* csv = argc > 3 ? fopen(argv[3], "w") : nullptr;
    if (csv)
        fprintf(csv, "second,pass,rss_kib,heap_kib\n");
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the clock runs on the music, heard or not

    HeadlessWindow window(kWidth, kHeight);
    if (!window.IsValid()) {
        fprintf(stderr, "demosoak: no headless GL context\n");
        return 2;
    }
    window.MakeCurrent();
    RenderContext context;
    // The music lies beside the archive, as the player finds it.
    std::filesystem::current_path(archive.parent_path());

    const auto deadline = Clock::now() + std::chrono::milliseconds(long(minutes * 60000));
    Soak soak(archive.filename().string(), restart, deadline, csv);
    soak.Run(context, window);
    if (csv)
        fclose(csv);
    return soak.Report();
}
