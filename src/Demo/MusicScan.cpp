#include "Demo/MusicScan.h"

#include "Demo/Music.h"

#include <algorithm>

namespace {

constexpr int kPieceFrames = 4096;  // frames decoded at a time

}  // namespace

std::unique_ptr<MusicScan> MusicScan::Open(const std::string& path, int64_t from)
{
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
    auto scan = decoder ? std::make_unique<MusicScan>(std::move(decoder)) : nullptr;
    if (scan)
        scan->DecodeTo(1);
    const bool loaded = scan && scan->decoded > 0;
    LogMusicLoad(path, loaded);
    if (loaded)
        scan->StartBefore(from);
    return loaded ? std::move(scan) : nullptr;
}

void MusicScan::StartBefore(int64_t from)
{
    const int64_t frame = from - kKeptFrames;
    if (frame <= decoded || !decoder->SeeksExactly())
        return;
    kept.clear();
    ended = false;
    if (decoder->Seek(frame)) {
        start = first = decoded = frame;
        return;
    }
    decoder->Seek(0);
    first = decoded = 0;
}

MusicScan::MusicScan(std::unique_ptr<MusicDecoder> decoder) : decoder(std::move(decoder))
{
    kept.reserve(size_t(2 * kKeptFrames + kPieceFrames) * kMusicChannels);
}

double MusicScan::ClampToEnd(double seconds)
{
    // Decoded up to `seconds`, the music is at least that long.
    while (!ended && double(decoded) / kMusicRate < seconds)
        DecodeTo(decoded + kPieceFrames);
    return ended ? std::min(seconds, double(decoded) / kMusicRate) : seconds;
}

const SpectrumMagnitudes& MusicScan::Analyse(int64_t end)
{
    DecodeTo(end);
    // Frames before `first` read as silence there, which they are only
    // before the music's start; kKeptFrames keeps the window clear of that.
    return spectrum.Analyse(kept, end - first);
}

void MusicScan::DecodeTo(int64_t frame)
{
    while (!ended && decoded < frame) {
        // Older frames go once twice the kept span has gathered, so the
        // move happens once every kKeptFrames frames.
        if (KeptFrames() + kPieceFrames > 2 * kKeptFrames) {
            const int64_t dropped = KeptFrames() - kKeptFrames;
            kept.erase(kept.begin(), kept.begin() + dropped * kMusicChannels);
            first += dropped;
        }
        const size_t size = kept.size();
        kept.resize(size + size_t(kPieceFrames) * kMusicChannels);
        const int got = decoder->Read(kept.data() + size, kPieceFrames);
        kept.resize(size + size_t(got) * kMusicChannels);
        decoded += got;
        ended = got == 0;
    }
}
