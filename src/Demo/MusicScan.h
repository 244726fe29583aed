// The music read once through for offline rendering (capture): the decoder
// of live play, decoding piece by piece as the positions asked for move on,
// and keeping only the last second or two, so the memory taken is the same
// whatever the music's length. Positions only go forward (a capture's frame
// times never go back). Reading starts just before the first position where
// the decoder seeks exactly, else at the music's start.
#pragma once

#include "Demo/MusicFft.h"
#include "Resource/AudioDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MusicScan {
public:
    // Frames always kept behind the decoded end: the spectrum's window and
    // a decoded piece fit with room to spare.
    static constexpr int64_t kKeptFrames = 2 * kMusicRate;

    // The scan of the music file at path for positions from frame `from` on,
    // with the load line live play logs (LogMusicLoad); null when it cannot
    // be read or holds no sound at all.
    static std::unique_ptr<MusicScan> Open(const std::string& path, int64_t from = 0);
    explicit MusicScan(std::unique_ptr<MusicDecoder> decoder);

    // `seconds`, or the music's length in seconds when it ends before then.
    double ClampToEnd(double seconds);
    // The spectrum of the frames [end - kSpectrumWindow, end) (MusicFft.h),
    // valid until the next call. `end` must not lie more than
    // kKeptFrames / 2 before the furthest point asked for so far.
    const SpectrumMagnitudes& Analyse(int64_t end);

    int64_t KeptFrames() const { return int64_t(kept.size() / kMusicChannels); }
    // The first frame decoded: 0, or shortly before `from` after a seek.
    int64_t FirstDecoded() const { return start; }

private:
    // Decodes until `frame` frames are decoded or the music ends.
    void DecodeTo(int64_t frame);
    // Goes to kKeptFrames before `from`, where a seek gives what a read
    // from the start gives; a seek past the end reads from the start, which
    // finds the end.
    void StartBefore(int64_t from);

    std::unique_ptr<MusicDecoder> decoder;
    Spectrum spectrum;
    std::vector<float> kept;  // the frames [first, decoded), interleaved stereo
    int64_t start = 0;  // where decoding started
    int64_t first = 0;
    int64_t decoded = 0;
    bool ended = false;
};
