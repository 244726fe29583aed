// Where the frames of a capture go: numbered PNG files in a folder, or a
// video that ffmpeg encodes (VideoSink.h). The capture hands each frame
// over as packed RGB rows, top row first, in frame order.
#pragma once

#include "App/CaptureOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The sound under the frames, read in pieces: fills out with up to
// maxFrames frames of interleaved stereo at the music rate and returns how
// many; 0 once it is all read.
using SoundReader = std::function<int(float* out, int maxFrames)>;

// What the frames to come belong to.
struct FrameSpan {
    SoundReader sound;             // empty without music
    int firstFrame = 0;            // the number of the first frame within the whole capture
    std::string shardRecord;       // a shard's record (CaptureShard.h); empty for a whole capture
};

class FrameSink {
public:
    virtual ~FrameSink() = default;  // an unfinished video is removed

    // Called once, before the first frame.
    virtual bool Begin(const FrameSpan& span) = 0;
    // One frame of the size the sink was opened for.
    virtual bool Write(const uint8_t* rgb) = 0;
    // Completes the output after the last frame.
    virtual bool Finish() = 0;

    // Why the last call failed: one line for the user.
    const std::string& Error() const { return error; }

protected:
    std::string error;
};

// The sink for options.out (an absolute path): a video for a video file
// name (for a shard, its part beside that name), else a folder, created
// when missing. Checks up front that the output can be written; null with
// error set when not.
std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string& error);
