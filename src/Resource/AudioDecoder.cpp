#include "Resource/AudioDecoder.h"

#include "Resource/ModuleDecoder.h"
#include "Resource/StreamDecoder.h"

#include <algorithm>
#include <filesystem>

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
