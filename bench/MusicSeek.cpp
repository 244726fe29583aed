// Seeking in an hour of MP3 (44.1 kHz stereo, 128 kbit/s, made once with
// ffmpeg and kept in the temporary folder for later runs; about a minute).
// Interleaved in each repetition, process CPU time:
//   seek_P     the player's decoder opened and sought to P% of the hour
//              (10, 50, 95), then 1024 frames read: what --from and the
//              --dev keys wait for;
//   before_P   the same through libsndfile reading the file itself, as
//              the player sought before (the ratio seek_P / before_P);
//   start_3500 what a capture --from 3500 does with the music before its
//              first frame: the spectrum's scan opened there and its
//              first window analysed, the sound track's decoder sought;
//   readthrough_3500  the scan read through from the start to 3500 s, as
//              the capture started before (the ratio start / readthrough).
// The signal is two gliding tones, which libmpg123 decodes far faster than
// music: real music makes the read-through slower still, not the seek.
#include "BenchFigures.h"
#include "Demo/MusicScan.h"
#include "Resource/AudioDecoder.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 7;
constexpr double kHour = 3600;
const std::filesystem::path kMp3 = std::filesystem::temp_directory_path() / "aster3-bench-hour.mp3";

bool WriteHourMp3()
{
    if (std::filesystem::exists(kMp3))
        return true;
    const std::string partial = kMp3.string() + ".part.mp3";
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i 'aevalsrc=0.3*sin(2*PI*(220+40*sin(t/7))*t)|0.3*sin(2*PI*(330+50*sin(t/5))*t)"
        ":s=44100:d=" + std::to_string(int(kHour)) + "' -c:a libmp3lame -b:a 128k '" + partial + "'";
    if (std::system(command.c_str()) != 0)
        return false;
    std::filesystem::rename(partial, kMp3);
    return true;
}

double CpuMs()
{
    return ProcessCpuSeconds() * 1e3;
}

double SeekNow(double seconds)
{
    const double begin = CpuMs();
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(kMp3.string());
    std::vector<float> out(1024 * kMusicChannels);
    decoder->Seek(MusicFrameAt(seconds));
    benchmark::DoNotOptimize(decoder->Read(out.data(), 1024));
    return CpuMs() - begin;
}

// libsndfile on the file itself, sought 8192 frames early and read on to
// the target, as the decoder did.
double SeekBefore(double seconds)
{
    const double begin = CpuMs();
    SF_INFO info{};
    SNDFILE* file = sf_open(kMp3.c_str(), SFM_READ, &info);
    std::vector<float> out(size_t(8192 + 1024) * 2);
    sf_seek(file, MusicFrameAt(seconds) - 8192, SEEK_SET);
    benchmark::DoNotOptimize(sf_readf_float(file, out.data(), 8192 + 1024));
    sf_close(file);
    return CpuMs() - begin;
}

double CaptureStart(double from)
{
    const double begin = CpuMs();
    const int64_t frame = MusicFrameAt(from);
    std::unique_ptr<MusicScan> scan = MusicScan::Open(kMp3.string(), frame);
    scan->ClampToEnd(from);
    benchmark::DoNotOptimize(scan->Analyse(frame).data());
    std::unique_ptr<MusicDecoder> sound = MusicDecoder::Open(kMp3.string());
    if (frame > 0 && sound->SeeksExactly())
        sound->Seek(frame);
    std::vector<float> out(1024 * kMusicChannels);
    benchmark::DoNotOptimize(sound->Read(out.data(), 1024));
    return CpuMs() - begin;
}

double ReadThrough(double to)
{
    const double begin = CpuMs();
    std::unique_ptr<MusicScan> scan = MusicScan::Open(kMp3.string());
    scan->ClampToEnd(to);
    benchmark::DoNotOptimize(scan->Analyse(MusicFrameAt(to)).data());
    return CpuMs() - begin;
}

void MusicSeek(benchmark::State& state)
{
    if (!WriteHourMp3()) {
        state.SkipWithError("cannot make the MP3 with ffmpeg");
        return;
    }
    const int percents[] = {10, 50, 95};
    std::vector<double> now[3], before[3], start, readThrough;
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            for (int i = 0; i < 3; ++i) {
                now[i].push_back(SeekNow(kHour * percents[i] / 100));
                before[i].push_back(SeekBefore(kHour * percents[i] / 100));
            }
            start.push_back(CaptureStart(3500));
            readThrough.push_back(ReadThrough(3500));
        }
    }
    for (int i = 0; i < 3; ++i) {
        const std::string p = std::to_string(percents[i]);
        state.counters["seek_" + p + "_ms"] = Median(now[i]);
        state.counters["before_" + p + "_ms"] = Median(before[i]);
        state.counters["seek_" + p + "_ratio"] = Median(now[i]) / Median(before[i]);
    }
    state.counters["start_3500_ms"] = Median(start);
    state.counters["readthrough_3500_ms"] = Median(readThrough);
    state.counters["start_3500_ratio"] = Median(start) / Median(readThrough);
}

}  // namespace

BENCHMARK(MusicSeek)->Unit(benchmark::kMillisecond)->Iterations(1);
