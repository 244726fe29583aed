// The streamed music against the music decoded whole at once, as the
// player heard it before it streamed: the same samples and the same
// spectrum, from the start and after seeks, in a ring of a few seconds.
#include "Demo/MusicStream.h"

#include "Demo/MusicFft.h"
#include "Resource/AudioDecoder.h"

#include "HeapCounters.h"
#include "MusicTestFiles.h"
#include "ReadWholeMusic.h"
#include "Polling.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>

namespace {

constexpr double kSeconds = 3.0;  // of each test file
// Samples and spectrum values that differ by no more than float rounding.
constexpr float kRounding = 1e-5f;

// Each road through the decoders: straight, resampled down and up, lossy,
// and a tracker module.
struct MusicFile {
    const char* name;
    int format, rate, channels;
};
constexpr MusicFile kStreamFiles[] = {
    {"glide.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2},
    {"glide.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1},
    {"glide.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2},
    {"glide.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2},
};
constexpr int kModuleOrders = 4;

void AppendStereo(const std::vector<float>& samples, int channels, std::vector<float>& stereo)
{
    for (size_t i = 0; i < samples.size(); i += size_t(channels)) {
        stereo.push_back(samples[i]);
        stereo.push_back(samples[i + (channels > 1 ? 1 : 0)]);
    }
}

std::vector<float> RenderModuleAtOnce(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<float> stereo, chunk(4096 * 2);
    size_t got;
    while (module && (got = openmpt_module_read_interleaved_float_stereo(module, kMusicRate, 4096, chunk.data())) > 0)
        stereo.insert(stereo.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got * 2));
    openmpt_module_destroy(module);
    return stereo;
}

// The music as the player decoded it before it streamed: the whole file
// read at once and resampled in one go, or a module rendered through.
std::vector<float> DecodeAtOnce(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return RenderModuleAtOnce(path);
    std::vector<float> samples, chunk(size_t(4096 * info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(file, chunk.data(), 4096)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    sf_close(file);
    std::vector<float> stereo;
    AppendStereo(samples, info.channels, stereo);
    if (info.samplerate == kMusicRate)
        return stereo;
    const size_t inFrames = stereo.size() / 2;
    const size_t outFrames = size_t(std::ceil(double(inFrames) * kMusicRate / info.samplerate)) + 1;
    std::vector<float> out(outFrames * 2);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    soxr_oneshot(info.samplerate, kMusicRate, 2, stereo.data(), inFrames, nullptr, out.data(), outFrames, &done,
                 nullptr, &quality, nullptr);
    out.resize(done * 2);
    return out;
}

float LargestDifference(std::span<const float> a, std::span<const float> b)
{
    float largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

void Wait()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Takes `frames` frames as the audio device does, in buffers of 1024,
// waiting whenever the worker is behind.
std::vector<float> TakeFrames(MusicStream& stream, int64_t frames)
{
    std::vector<float> taken(size_t(frames) * 2);
    for (int64_t at = 0; at < frames; at += 1024) {
        const int pull = int(std::min<int64_t>(1024, frames - at));
        while (!stream.Take(taken.data() + at * 2, pull))
            Wait();
    }
    return taken;
}

// The spectrum the stream gives at `end` against the one of `whole` there.
void ExpectSameSpectrum(const MusicStream& stream, int64_t end, const std::vector<float>& whole)
{
    std::vector<float> window(kSpectrumWindow * 2);
    ASSERT_TRUE(WaitFor([&] { return stream.CopyWindow(end, window); }, 10000, std::chrono::milliseconds(1)))
        << "frame " << end;
    Spectrum streamed, expected;
    EXPECT_LE(LargestDifference(streamed.Analyse(window, kSpectrumWindow), expected.Analyse(whole, end)), kRounding)
        << "frame " << end;
}

class MusicStreamTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        for (const MusicFile& file : kStreamFiles) {
            paths.push_back(*folder / file.name);
            ASSERT_TRUE(WriteGlideFile(paths.back(), file.format, file.rate, file.channels, kSeconds));
        }
        paths.push_back(*folder / "song.mod");
        WriteTinyMod(paths.back(), kModuleOrders);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        paths.clear();
    }

    static TempFolder* folder;
    static std::vector<std::string> paths;
};

TempFolder* MusicStreamTest::folder = nullptr;
std::vector<std::string> MusicStreamTest::paths;

}  // namespace

TEST_F(MusicStreamTest, StreamedMusicIsTheMusicDecodedAtOnce)
{
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<float> before = DecodeAtOnce(path);
        const int64_t frames = int64_t(before.size() / 2);
        ASSERT_GT(frames, kMusicRate * 2);

        std::vector<float> whole;  // the decoder read through in pieces
        ASSERT_TRUE(ReadWholeMusic(path, whole));
        EXPECT_EQ(whole.size(), before.size());
        EXPECT_LE(LargestDifference(whole, before), kRounding);

        // Spectra of what is heard as playback goes on: the device holds up
        // to two buffers taken but not heard yet.
        MusicStream stream(MusicDecoder::Open(path));
        std::vector<float> sound;
        const double end = double(frames) / kMusicRate;
        for (double seconds : {0.0, 0.005, 0.5, 1.234, 2.0, 2.9, end - 0.001, end + 0.5}) {
            const int64_t heard = MusicFrameAt(seconds);
            const std::vector<float> taken = TakeFrames(stream, heard + 2048 - int64_t(sound.size() / 2));
            sound.insert(sound.end(), taken.begin(), taken.end());
            ExpectSameSpectrum(stream, heard, before);
        }
        EXPECT_EQ(stream.EndFrame(), frames);
        ASSERT_GT(sound.size(), before.size());
        EXPECT_LE(LargestDifference(sound, before), kRounding);
        EXPECT_TRUE(std::all_of(sound.begin() + std::ptrdiff_t(before.size()), sound.end(),
                                [](float s) { return s == 0; }))
            << "silence after the end";
    }
}

TEST_F(MusicStreamTest, SeekLandsOnTheExactFrame)
{
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<float> before = DecodeAtOnce(path);
        const int64_t frames = int64_t(before.size() / 2);
        MusicStream stream(MusicDecoder::Open(path));
        for (double seconds : {2.0, 0.25, 1.5001, 0.0, 0.005}) {  // forward, back, to the start, into the first window
            SCOPED_TRACE(seconds);
            const int64_t frame = MusicFrameAt(seconds);
            stream.Seek(frame);
            ExpectSameSpectrum(stream, frame, before);
            const std::vector<float> taken = TakeFrames(stream, 8192);
            EXPECT_LE(LargestDifference(taken, std::span(before).subspan(size_t(frame) * 2)), kRounding);
        }
        // Past the end the music is over: silence, and the time stays there.
        stream.Seek(frames + kMusicRate);
        const std::vector<float> taken = TakeFrames(stream, 1024);
        EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](float s) { return s == 0; }));
        EXPECT_EQ(stream.EndFrame(), frames + kMusicRate);
    }
}

// Two minutes of music would take 42 MB decoded whole. Streamed, the
// memory stays that of a few seconds, and playing allocates nothing.
TEST_F(MusicStreamTest, MemoryStaysAFewSecondsWhateverTheLength)
{
    constexpr double kLongSeconds = 120;
    const std::string path = *folder / "long.wav";
    ASSERT_TRUE(WriteSineFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, kLongSeconds, 440.0));
    const int64_t bytesBefore = heapBytes.load();
    int64_t allocationsPlaying = 0;
    {
        MusicStream stream(MusicDecoder::Open(path));
        float buffer[1024 * 2];
        for (int64_t at = 0; at < int64_t(kLongSeconds * kMusicRate); at += 1024) {
            if (at == 1024 * 64)
                allocationsPlaying = heapAllocations.load();
            while (!stream.Take(buffer, 1024))
                Wait();
        }
        allocationsPlaying = heapAllocations.load() - allocationsPlaying;
        EXPECT_EQ(stream.EndFrame(), int64_t(kLongSeconds * kMusicRate));
    }
    const double megabytes = double(heapBytes.load() - bytesBefore) / (1 << 20);
    const double fewSeconds = 8.0 * kMusicRate * kMusicChannels * sizeof(float) / (1 << 20);
    std::printf("streaming %.0f s of music allocated %.2f MB\n", kLongSeconds, megabytes);
    if (!kHeapCounted)
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    EXPECT_LT(megabytes, fewSeconds);
    EXPECT_EQ(allocationsPlaying, 0);
}
