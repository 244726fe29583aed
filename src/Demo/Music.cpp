#include "Demo/Music.h"

#include "Core/PrintableText.h"
#include "Demo/MusicStream.h"
#include "Resource/AudioDecoder.h"
#include "Platform/AudioDevice.h"
#include "Platform/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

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

Music::Music() : window(size_t(kSpectrumWindow) * kMusicChannels)
{
    device = AudioDevice::Open(kMusicRate, kMusicChannels, kBufferFrames,
                               [this](float* out, int frames) { Pull(out, frames); });
    if (!device)
        return;
    clock = std::make_unique<MusicClock>(device->GetBufferFrames());
}

Music::~Music() = default;

bool Music::Open(const std::string& path)
{
    if (!device)
        return false;
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
    if (!decoder)
        return false;
    auto opened = std::make_unique<MusicStream>(std::move(decoder));
    device->WithPullStopped([&] {
        stream.swap(opened);
        playing = false;
        clock->Reset(0);
    });
    heard.fill(0);
    return true;  // the previous stream, if any, stops with `opened`
}

void Music::Play()
{
    if (!device || playing)
        return;
    device->WithPullStopped([&] { playing = true; });
    device->Resume();
}

void Music::Pause()
{
    if (!device || !playing || !stream)
        return;
    const int64_t frame = MusicFrameAt(GetTime());
    device->WithPullStopped([&] {
        playing = false;
        stream->Seek(frame);  // what the device had queued is dropped, not heard later
        clock->Reset(frame);
    });
}

void Music::Seek(double seconds)
{
    if (!stream)
        return;
    const int64_t frame = std::max<int64_t>(MusicFrameAt(seconds), 0);
    device->WithPullStopped([&] {
        stream->Seek(frame);
        clock->Reset(frame);
    });
}

double Music::GetTime()
{
    if (!stream)
        return 0;
    const double frame = std::min(clock->Read(NowNs()), double(stream->EndFrame()));
    return frame / kMusicRate;
}

const SpectrumMagnitudes& Music::GetFFT(double seconds)
{
    if (stream && stream->CopyWindow(MusicFrameAt(seconds), window))
        heard = spectrum.Analyse(window, kSpectrumWindow);
    return heard;
}

// After the end the device gets silence and the clock keeps counting, so
// the position runs on smoothly to the end and stops there. While the
// worker has not decoded what comes next (just after a seek) the music
// waits, silent, and so does the clock.
void Music::Pull(float* out, int frames)
{
    if (!playing || !stream || !stream->Take(out, frames)) {
        std::memset(out, 0, size_t(frames) * kMusicChannels * sizeof(float));
        return;
    }
    clock->OnPull(frames, NowNs());
}

// A failure says whether the file is missing, and then where it was looked
// for (the path is relative to the demo's folder), or unreadable.
void LogMusicLoad(const std::string& path, bool loaded)
{
    const std::string shown = Aster::Printable(path);
    if (loaded) {
        LogInfo("Load sound : %s\n", shown.c_str());
        return;
    }
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        LogError("Load failed sound : %s: not a sound file this player reads\n", shown.c_str());
        return;
    }
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    LogError("Load failed sound : %s: no such file in %s\n", shown.c_str(),
             Aster::Printable(folder.string()).c_str());
}

std::unique_ptr<Music> LoadMusic(const std::string& path)
{
    auto music = std::make_unique<Music>();
    if (!music->IsReady()) {
        // The file is not at fault, and a restarted demo would only repeat it;
        // a file that is missing is still reported as such.
        static bool reported = false;
        if (!reported)
            LogWarning("no audio device: playing without sound, on the tick clock");
        reported = true;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            LogMusicLoad(path, false);
        return nullptr;
    }
    const bool loaded = music->Open(path);
    LogMusicLoad(path, loaded);
    return loaded ? std::move(music) : nullptr;
}
