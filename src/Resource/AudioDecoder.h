// Decoding a music file as interleaved float stereo at the music rate, piece
// by piece: stream files (WAV, FLAC, OGG Vorbis, Opus, MP3, ...) through
// libsndfile, resampled with soxr when the file has another rate, else
// tracker modules (MOD, XM, S3M, IT, ...) through libopenmpt. Live playback
// and offline capture both read the music piece by piece from here; nothing
// in these files touches an audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

constexpr int kMusicRate = 44100;  // frames per second of all decoded music
constexpr int kMusicChannels = 2;  // samples per frame: left, right

// One open music file. Mono is played on both sides and only the first two
// of more channels are kept. Not thread-safe: one thread at a time uses it.
class MusicDecoder {
public:
    // Null when the file is missing, not a regular file, or in neither form;
    // the caller reports that.
    static std::unique_ptr<MusicDecoder> Open(const std::string& path);
    virtual ~MusicDecoder() = default;

    // Decodes the next frames, at most maxFrames, into out (left, right,
    // left, ...) and returns how many; 0 only at the end of the music (or a
    // read error, which ends it).
    virtual int Read(float* out, int maxFrames) = 0;
    // Makes the next Read start at music frame `frame` (>= 0) with the
    // samples that reading from the start gives there, up to float rounding.
    // False when the file cannot go there (past its end, or not seekable):
    // Read then gives nothing.
    virtual bool Seek(int64_t frame) = 0;
    // Whether Seek gives exactly, bit for bit, the samples of a read from
    // the start; a capture seeks only then, and else reads through.
    virtual bool SeeksExactly() = 0;

protected:
    // Reads and drops `frames` frames; false when the music ends first.
    bool Skip(int64_t frames);
};

// The frame that plays at `seconds` into the music (rounded to the nearest).
int64_t MusicFrameAt(double seconds);
