// What a user waits for when starting a demo: a new player process from its
// exec to the first frame, against a bare decode of the same archive's
// images in a process of its own (BareDecode.h), in interleaved pairs.
//   ColdStart - the player captures the sample demo's first frame at
//       1280x720 into a PNG (aster3 --capture, one frame): the archive and
//       its check, the GL context, the script, scenes, effects, textures and
//       music, the warm-up draws, the frame read back and written. The
//       decode is this program run again with --bare-decode. Counters,
//       medians over the pairs: start_cpu_ms and decode_cpu_ms, whole-process
//       CPU (user and system, every thread: getrusage of the child),
//       start_wall_ms and decode_wall_ms, exec to exit; cpu_ratio and
//       wall_ratio, the start over the decode, as the ratio of the medians;
//       *_paired, the median of each pair's own ratio, which a shared
//       machine's drifting speed moves less.
// Each process starts cold as a user's does: new address space, libraries
// linked afresh, the GL driver loaded; the archive file stays in the page
// cache, as it does for a user who plays a demo again. The archive is
// ASTER_DEMO, or demo.qdb in the build folder; the player is aster3 there.
#include "BareDecode.h"
#include "BenchFigures.h"
#include "Platform/ExeFolder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kBareDecode = "--bare-decode";

std::string DemoPath()
{
    const char* path = getenv("ASTER_DEMO");
    if (path)
        return path;
    return std::filesystem::weakly_canonical(ExecutableFolder() + "../demo.qdb").string();
}

std::string PlayerPath()
{
    return std::filesystem::weakly_canonical(ExecutableFolder() + "../aster3").string();
}

struct ProcessCost {
    double cpu = 0;   // seconds, user + system, every thread
    double wall = 0;  // seconds from fork to exit
    bool ok = false;  // exited with code 0
};

double Seconds(const timeval& time)
{
    return double(time.tv_sec) + 1e-6 * double(time.tv_usec);
}

// Runs args[0] with its output thrown away and measures it as a whole.
ProcessCost RunProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ProcessCost cost;
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

void ColdStart(benchmark::State& state)
{
    const std::string demo = DemoPath();
    if (!std::filesystem::exists(demo) || !std::filesystem::exists(PlayerPath())) {
        state.SkipWithError(("no player and sample demo at " + PlayerPath() + ", " + demo).c_str());
        return;
    }
    char pattern[] = "/tmp/aster3-cold-start-XXXXXX";
    const std::string frames = mkdtemp(pattern) ? pattern : "/tmp/aster3-cold-start";
    const std::vector<std::string> start = {PlayerPath(), "--demo",  demo,    "--capture", frames, "--size",
                                            "1280x720",   "--to",    "0.01", "--overwrite"};
    const std::vector<std::string> decode = {std::filesystem::read_symlink("/proc/self/exe").string(), kBareDecode,
                                             demo};
    std::vector<double> startCpu, startWall, decodeCpu, decodeWall, cpuRatios, wallRatios;
    for (auto _ : state) {
        const ProcessCost decoded = RunProcess(decode);
        const ProcessCost started = RunProcess(start);
        if (!decoded.ok || !started.ok) {
            state.SkipWithError(decoded.ok ? "the player's capture of one frame failed" : "the bare decode failed");
            break;
        }
        startCpu.push_back(started.cpu);
        startWall.push_back(started.wall);
        decodeCpu.push_back(decoded.cpu);
        decodeWall.push_back(decoded.wall);
        cpuRatios.push_back(started.cpu / decoded.cpu);
        wallRatios.push_back(started.wall / decoded.wall);
    }
    std::filesystem::remove_all(frames);
    if (startCpu.empty())
        return;
    state.counters["start_cpu_ms"] = Median(startCpu) * 1000;
    state.counters["start_wall_ms"] = Median(startWall) * 1000;
    state.counters["decode_cpu_ms"] = Median(decodeCpu) * 1000;
    state.counters["decode_wall_ms"] = Median(decodeWall) * 1000;
    state.counters["cpu_ratio"] = Median(startCpu) / Median(decodeCpu);
    state.counters["wall_ratio"] = Median(startWall) / Median(decodeWall);
    state.counters["cpu_ratio_paired"] = Median(cpuRatios);
    state.counters["wall_ratio_paired"] = Median(wallRatios);
}
BENCHMARK(ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The decode's own process: 0 when every image decoded.
int BareDecode(const char* path)
{
    tjhandle turbo = tjInitDecompress();
    std::vector<uint8_t> pixels;
    const int64_t images = DecodeArchiveImages(path, turbo, pixels);
    tjDestroy(turbo);
    return images > 0 ? 0 : 1;
}

}  // namespace

// This program is also the bare decode's process, so that both sides of
// a pair are started the same way.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kBareDecode) == 0)
        return BareDecode(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
