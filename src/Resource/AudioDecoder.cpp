#include "Resource/AudioDecoder.h"

#include "Core/PrintableText.h"
#include "Resource/ModuleDecoder.h"
#include "Resource/StreamDecoder.h"
#include "Platform/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr int kChunkFrames = 4096;  // frames decoded at a time

}  // namespace

std::unique_ptr<MusicDecoder> MusicDecoder::Open(const std::string& path)
{
    // The demo names the file: a terminal, a pipe or a device would be read
    // from (and waited on) like music.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    if (std::unique_ptr<MusicDecoder> stream = StreamDecoder::Open(path))
        return stream;
    return ModuleDecoder::Open(path);
}

bool MusicDecoder::Skip(int64_t frames)
{
    constexpr int kDropFrames = 1024;
    float dropped[kDropFrames * kMusicChannels];
    while (frames > 0) {
        const int got = Read(dropped, int(std::min<int64_t>(frames, kDropFrames)));
        if (got == 0)
            return false;
        frames -= got;
    }
    return true;
}

bool DecodeMusicFile(const std::string& path, std::vector<float>& stereo)
{
    stereo.clear();
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
    if (!decoder)
        return false;
    const int64_t maxFrames = int64_t(kMusicMaxSeconds) * kMusicRate;
    stereo.reserve(size_t(std::min(decoder->FramesHint(), maxFrames)) * kMusicChannels);
    int64_t frames = 0;
    while (frames < maxFrames) {
        const int wanted = int(std::min<int64_t>(kChunkFrames, maxFrames - frames));
        stereo.resize(size_t(frames + wanted) * kMusicChannels);
        const int got = decoder->Read(stereo.data() + frames * kMusicChannels, wanted);
        frames += got;
        if (got == 0)
            break;
    }
    stereo.resize(size_t(frames) * kMusicChannels);
    float more[kMusicChannels];
    if (frames == maxFrames && decoder->Read(more, 1) > 0)
        LogWarning("Music is cut at %d minutes: %s", kMusicMaxSeconds / 60, Aster::Printable(path).c_str());
    return true;
}

int64_t MusicFrameAt(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    seconds = std::clamp(seconds, -1e9, 1e9);  // far outside any music, and safe to convert
    return std::llround(seconds * kMusicRate);
}
