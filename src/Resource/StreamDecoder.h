// Stream files through libsndfile (WAV, FLAC, OGG Vorbis, Opus, MP3, ...),
// resampled to the music rate with soxr when the file has another rate.
#pragma once

#include "Resource/AudioDecoder.h"

#include <sndfile.h>
#include <soxr.h>

#include <vector>

class StreamDecoder final : public MusicDecoder {
public:
    // Null when libsndfile does not read the file as sound.
    static std::unique_ptr<MusicDecoder> Open(const std::string& path);
    ~StreamDecoder() override;

    int Read(float* out, int maxFrames) override;
    bool Seek(int64_t frame) override;

private:
    StreamDecoder(SNDFILE* file, const SF_INFO& info, soxr_t resampler);
    // The file's next frames as stereo at its own rate into `input`.
    void ReadInput();
    int Resample(float* out, int maxFrames);

    SNDFILE* file;
    SF_INFO info;
    soxr_t resampler;  // null when the file is at the music rate
    std::vector<float> raw;    // one chunk of the file's channels
    std::vector<float> input;  // that chunk as stereo
    int inputAt = 0;           // frames of `input` handed on so far
    int inputFrames = 0;       // frames in `input`
    bool inputEnded = false;   // the file is read to its end: the resampler flushes
};
