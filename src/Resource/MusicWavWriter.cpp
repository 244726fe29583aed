/*
 * Streams a decoder's float stereo frames, 4096 at a time, into a libsndfile WAV file until Read
 * gives no more, and removes the file when any write or the close fails.
 */
#include "Resource/MusicWavWriter.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Resource/AudioDecoder.h"

#include <sndfile.h>

#include <cstdio>
#include <vector>

bool WriteMusicWav(MusicDecoder& decoder, const std::string& path)
{
    SF_INFO info = {};
    info.samplerate = kMusicRate;
    info.channels = kMusicChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        LogError("cannot write %s: %s", Aster::Printable(path).c_str(), sf_strerror(nullptr));
        return false;
    }
    constexpr int kBlockFrames = 4096;
    std::vector<float> block(size_t(kBlockFrames) * kMusicChannels);
    bool written = true;
    while (written) {
        const int frames = decoder.Read(block.data(), kBlockFrames);
        // A read of zero frames is the end of the music.
        if (frames == 0)
            break;
        // A short write ends the loop and is logged below.
        written = sf_writef_float(file, block.data(), frames) == frames;
    }
    if (!written)
        LogError("cannot write %s: %s", Aster::Printable(path).c_str(), sf_strerror(file));
    // Close runs even after a failed write, so the handle is always freed, and a failed close
    // fails the file too.
    written = sf_close(file) == 0 && written;
    if (!written)
        std::remove(path.c_str());
    return written;
}
