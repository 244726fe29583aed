// Stream files through libsndfile (WAV, FLAC, OGG Vorbis, Opus, MP3, ...),
// resampled to the music rate with soxr when the file has another rate.
#pragma once

#include "Resource/AudioDecoder.h"
#include "Resource/StreamFile.h"

#include <sndfile.h>
#include <soxr.h>

#include <limits>
#include <memory>
#include <vector>

class StreamDecoder final : public MusicDecoder {
public:
    // Null when libsndfile does not read the file as sound.
    static std::unique_ptr<MusicDecoder> Open(const std::string& path);
    ~StreamDecoder() override;

    int Read(float* out, int maxFrames) override;
    bool Seek(int64_t frame) override;
    bool SeeksExactly() override;

private:
    StreamDecoder(const std::string& path, std::unique_ptr<StreamFile> source, SNDFILE* file, const SF_INFO& info,
                  soxr_t resampler);
    // The file's next frames as stereo at its own rate into `input`.
    void ReadInput();
    int Resample(float* out, int maxFrames);
    // Opens the file afresh; false, with no file left open, when it fails.
    bool Reopen();
    // Reads and drops the file's next frames; false when it ends first.
    bool DropFileFrames(int64_t frames);

    std::string path;
    std::unique_ptr<StreamFile> source;  // what libsndfile reads; null when it opened the file itself
    SNDFILE* file;                       // null once a reopening failed
    SF_INFO info;
    soxr_t resampler;          // null when the file is at the music rate
    int64_t restartFrames;     // a seek starts decoding at a multiple of this (file frames)
    // A seek starts decoding before this file frame (Ogg Vorbis: its last page).
    int64_t seekableFrames = std::numeric_limits<int64_t>::max();
    int exactSeek = -1;        // SeeksExactly, once asked: 0 or 1
    std::vector<float> raw;    // one chunk of the file's channels
    std::vector<float> input;  // that chunk as stereo
    int inputAt = 0;           // frames of `input` handed on so far
    int inputFrames = 0;       // frames in `input`
    bool inputEnded = false;   // the file is read to its end: the resampler flushes
};
