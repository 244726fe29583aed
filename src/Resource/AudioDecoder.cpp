#include "Resource/AudioDecoder.h"

#include "Platform/Log.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kChunkFrames = 4096;
constexpr int64_t kMaxModuleBytes = int64_t(256) << 20;  // far beyond any real module
constexpr int kMinRate = 1000;  // stream rates outside these are no music
constexpr int kMaxRate = 1000000;

void WarnCut(const std::string& path)
{
    LogWarning("Music is cut at %d minutes: %s", kMusicMaxSeconds / 60, path.c_str());
}

// Appends `frames` frames of `channels` interleaved samples as stereo.
void AppendStereo(const float* in, int64_t frames, int channels, std::vector<float>& stereo)
{
    const int right = channels > 1 ? 1 : 0;  // mono: the one channel on both sides
    for (int64_t i = 0; i < frames; ++i, in += channels) {
        stereo.push_back(in[0]);
        stereo.push_back(in[right]);
    }
}

// Reads a stream file at its own rate; false when libsndfile does not know it.
bool ReadStreamFile(const std::string& path, std::vector<float>& stereo, int& rate)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    if (info.channels <= 0 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        sf_close(file);
        return false;
    }
    const int64_t maxFrames = int64_t(kMusicMaxSeconds) * info.samplerate;
    if (info.frames > 0)  // a hint only: some formats do not know their length
        stereo.reserve(size_t(std::min<int64_t>(info.frames, maxFrames)) * kMusicChannels);
    std::vector<float> chunk(size_t(kChunkFrames) * info.channels);
    int64_t total = 0;
    sf_count_t got;
    while ((got = sf_readf_float(file, chunk.data(), kChunkFrames)) > 0) {
        if (total + got > maxFrames) {
            AppendStereo(chunk.data(), maxFrames - total, info.channels, stereo);
            WarnCut(path);
            break;
        }
        AppendStereo(chunk.data(), got, info.channels, stereo);
        total += got;
    }
    sf_close(file);
    rate = info.samplerate;
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kMaxModuleBytes)
        return false;
    bytes.resize(size_t(size));
    file.seekg(0);
    return bool(file.read(bytes.data(), size));
}

// Renders a tracker module once through, at the music rate.
bool RenderModule(const std::string& path, std::vector<float>& stereo)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return false;
    const int64_t maxFrames = int64_t(kMusicMaxSeconds) * kMusicRate;
    const double seconds = std::clamp(openmpt_module_get_duration_seconds(module), 0.0, double(kMusicMaxSeconds));
    stereo.reserve(size_t(seconds * kMusicRate) * kMusicChannels);
    std::vector<float> chunk(size_t(kChunkFrames) * kMusicChannels);
    int64_t total = 0;
    size_t got;
    while ((got = openmpt_module_read_interleaved_float_stereo(module, kMusicRate, kChunkFrames, chunk.data())) > 0) {
        if (total + int64_t(got) > maxFrames) {
            got = size_t(maxFrames - total);
            stereo.insert(stereo.end(), chunk.data(), chunk.data() + got * kMusicChannels);
            WarnCut(path);
            break;
        }
        stereo.insert(stereo.end(), chunk.data(), chunk.data() + got * kMusicChannels);
        total += int64_t(got);
    }
    openmpt_module_destroy(module);
    return true;
}

bool ResampleToMusicRate(std::vector<float>& stereo, int rate)
{
    if (rate == kMusicRate || stereo.empty())
        return true;
    const size_t inFrames = stereo.size() / kMusicChannels;
    const double outFrames = std::ceil(double(inFrames) * kMusicRate / rate) + 1;
    std::vector<float> out(size_t(outFrames) * kMusicChannels);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    const soxr_error_t error = soxr_oneshot(rate, kMusicRate, kMusicChannels, stereo.data(), inFrames, nullptr,
                                            out.data(), size_t(outFrames), &done, nullptr, &quality, nullptr);
    if (error)
        return false;
    out.resize(done * kMusicChannels);
    stereo = std::move(out);
    return true;
}

}  // namespace

bool DecodeMusicFile(const std::string& path, std::vector<float>& stereo)
{
    stereo.clear();
    // The demo names the file: a terminal, a pipe or a device would be read
    // from (and waited on) like music.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    int rate = 0;
    bool ok = ReadStreamFile(path, stereo, rate) ? ResampleToMusicRate(stereo, rate)
                                                 : RenderModule(path, stereo);
    if (!ok)
        stereo.clear();
    return ok;
}

int64_t MusicFrameAt(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    seconds = std::clamp(seconds, -1e9, 1e9);  // far outside any music, and safe to convert
    return std::llround(seconds * kMusicRate);
}
