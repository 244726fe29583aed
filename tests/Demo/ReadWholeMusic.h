// A music file read through from its start by the decoder the player
// streams from, piece by piece as the stream and the scan read it: what
// the tests compare frames, lengths and spectra with.
#pragma once

#include "Resource/AudioDecoder.h"

#include <string>
#include <vector>

// False, with `stereo` empty, when the decoder does not open the file.
inline bool ReadWholeMusic(const std::string& path, std::vector<float>& stereo)
{
    stereo.clear();
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
    if (!decoder)
        return false;
    constexpr int kPieceFrames = 4096;
    for (int got = 1; got > 0;) {
        const size_t size = stereo.size();
        stereo.resize(size + size_t(kPieceFrames) * kMusicChannels);
        got = decoder->Read(stereo.data() + size, kPieceFrames);
        stereo.resize(size + size_t(got) * kMusicChannels);
    }
    return true;
}
