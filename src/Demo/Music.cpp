#include "Demo/Music.h"

#include "Resource/AudioDecoder.h"
#include "Platform/AudioDevice.h"
#include "Platform/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// About 23 ms: short enough to keep the sound close to the picture, long
// enough to survive a busy machine.
constexpr int kBufferFrames = 1024;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Music::Music()
{
    device = AudioDevice::Open(kMusicRate, kMusicChannels, kBufferFrames,
                               [this](float* out, int frames) { Pull(out, frames); });
    if (!device) {
        PrintOut("faild play music");
        return;
    }
    clock = std::make_unique<MusicClock>(device->GetBufferFrames());
}

Music::~Music() = default;

bool Music::Open(const std::string& path)
{
    if (!device)
        return false;
    std::vector<float> decoded;
    if (!DecodeMusicFile(path, decoded))
        return false;
    device->WithPullStopped([&] {
        music.swap(decoded);
        cursor = 0;
        playing = false;
        clock->Reset();
    });
    return true;
}

void Music::Play()
{
    if (!device || playing)
        return;
    device->WithPullStopped([&] { playing = true; });
    device->Resume();
}

double Music::GetTime()
{
    if (!playing)
        return 0;
    const double frame = std::min(clock->Read(NowNs()), double(music.size() / kMusicChannels));
    return frame / kMusicRate;
}

double Music::GetLength() const
{
    return double(music.size() / kMusicChannels) / kMusicRate;
}

const SpectrumMagnitudes& Music::GetFFT(double seconds)
{
    return spectrum.Analyse(music, MusicFrameAt(seconds));
}

// After the end the device gets silence and the clock keeps counting, so
// the position runs on smoothly to the length and stops there.
void Music::Pull(float* out, int frames)
{
    const size_t samples = size_t(frames) * kMusicChannels;
    if (!playing) {
        std::memset(out, 0, samples * sizeof(float));
        return;
    }
    const size_t at = std::min(size_t(cursor) * kMusicChannels, music.size());
    const size_t copied = std::min(samples, music.size() - at);
    std::memcpy(out, music.data() + at, copied * sizeof(float));
    std::memset(out + copied, 0, (samples - copied) * sizeof(float));
    cursor += frames;
    clock->OnPull(frames, NowNs());
}

namespace {

void LogMusicLoad(const std::string& path, bool loaded)
{
    if (loaded)
        LogInfo("Load sound : %s\n", path.c_str());
    else
        LogError("Load failed sound : %s\n", path.c_str());
}

}  // namespace

std::unique_ptr<Music> LoadMusic(const std::string& path)
{
    auto music = std::make_unique<Music>();
    const bool loaded = music->Open(path);
    LogMusicLoad(path, loaded);
    return loaded ? std::move(music) : nullptr;
}

std::vector<float> DecodeMusic(const std::string& path)
{
    std::vector<float> music;
    LogMusicLoad(path, DecodeMusicFile(path, music));
    return music;
}
