// A capture as a video file: the frames go to ffmpeg through a pipe as raw
// RGB, the sound of the captured span from a temporary WAV file. ffmpeg
// writes under a temporary name beside the output, and only a complete
// video is renamed to the final name, so a failed or interrupted capture
// never leaves a partial video where the finished one belongs.
#pragma once

#include "App/ChildProcess.h"
#include "App/FrameSink.h"
#include "App/VideoFormat.h"

#include <memory>
#include <vector>

class VideoSink : public FrameSink {
public:
    // Reserves the temporary names beside path (absolute), which ffmpeg
    // writes as `encoding` says; null with error set when that folder
    // cannot be written.
    static std::unique_ptr<VideoSink> Open(const std::string& path, VideoEncoding encoding, int width, int height,
                                           int fps, std::string& error);
    ~VideoSink() override;  // stops ffmpeg and removes the temporary files

    bool Begin(const FrameSpan& span) override;
    bool Write(const uint8_t* rgb) override;
    bool Finish() override;

private:
    VideoSink(std::string path, VideoEncoding encoding, int width, int height, int fps);
    bool Reserve(std::string& error);
    bool WriteSound(const SoundReader& sound);
    std::vector<std::string> EncoderArguments(bool withSound, const std::string& shardRecord) const;
    void EncoderFailed();

    std::string path;        // the final name
    VideoEncoding encoding;
    std::string videoTemp;   // what ffmpeg writes
    std::string soundTemp;   // the span's sound
    int width;
    int height;
    int fps;
    std::unique_ptr<ChildProcess> encoder;  // null before Begin and after it ended
    bool finished = false;   // the video is complete under the final name
};
