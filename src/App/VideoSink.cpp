/*
 * Turns a capture's RGB frames and optional sound into a video file through an ffmpeg child
 * process. Open reserves two hidden temporary files beside the output. Begin writes the whole
 * sound into the WAV one and starts ffmpeg reading raw frames, Write pipes each frame, and Finish
 * waits for ffmpeg and renames the temporary video onto the output. After a failure the encoder is
 * dropped, so later Write and Finish calls return false, and the destructor removes any temporary
 * file not renamed.
 */
#include "App/VideoSink.h"

#include "App/UniqueFile.h"
#include "Resource/AudioDecoder.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::unique_ptr<VideoSink> VideoSink::Open(const std::string& path, VideoEncoding encoding, int width, int height,
                                           int fps, std::string& error)
{
    std::unique_ptr<VideoSink> sink(new VideoSink(path, std::move(encoding), width, height, fps));
    // The temporary files are made before any frame is rendered; a failed reservation returns null
    // with error set.
    if (!sink->Reserve(error))
        return nullptr;
    return sink;
}

VideoSink::VideoSink(std::string path, VideoEncoding encoding, int width, int height, int fps)
    : path(std::move(path)), encoding(std::move(encoding)), width(width), height(height), fps(fps)
{
}

VideoSink::~VideoSink()
{
    encoder.reset();  // ffmpeg ends before its file goes
    // Once renamed the temporary name is gone, hence the finished guard; the sound file is always
    // a leftover.
    if (!videoTemp.empty() && !finished)
        std::remove(videoTemp.c_str());
    if (!soundTemp.empty())
        std::remove(soundTemp.c_str());
}

// Hidden names in the output's folder: the rename at the end stays on one
// file system, and an unwritable folder shows before any rendering.
bool VideoSink::Reserve(std::string& error)
{
    std::filesystem::path final(path);
    std::error_code failure;
    if (std::filesystem::is_directory(final, failure)) {
        error = path + " is a folder, not a video file";
        return false;
    }
    // For out/demo.mp4 the prefix is out/.demo.mp4., which MakeUniqueFile extends to names such as
    // out/.demo.mp4.<six random characters>.mp4 and the same with .wav.
    const std::string prefix = (final.parent_path() / ("." + final.filename().string() + ".")).string();
    std::string video = prefix, sound = prefix;
    if (MakeUniqueFile(video, final.extension().string())) {
        videoTemp = video;
        // If the sound's name fails, videoTemp is already set, so the destructor removes that
        // empty file; errno comes from whichever call failed.
        if (MakeUniqueFile(sound, ".wav")) {
            soundTemp = sound;
            return true;
        }
    }
    error = "cannot write the video " + path + ": " + std::strerror(errno);
    return false;
}

bool VideoSink::Begin(const FrameSpan& span)
{
    // The sound is written out in full before ffmpeg starts, since ffmpeg reads it as a second
    // input file.
    if (span.sound && !WriteSound(span.sound)) {
        error = "cannot write the sound of the video beside " + path;
        return false;
    }
    encoder = std::make_unique<ChildProcess>();
    if (!encoder->Start(EncoderArguments(bool(span.sound), span.shardRecord), error)) {
        error += " (videos are encoded by ffmpeg; install it or capture PNG frames into a folder)";
        encoder.reset();
        return false;
    }
    return true;
}

bool VideoSink::Write(const uint8_t* rgb)
{
    if (!encoder)
        return false;
    // One frame is width × height × 3 bytes: 6,220,800 at 1920 × 1080.
    if (encoder->Write(rgb, size_t(width) * height * 3))
        return true;
    EncoderFailed();
    return false;
}

bool VideoSink::Finish()
{
    if (!encoder)
        return false;
    int code = encoder->Wait();
    if (code != 0) {
        EncoderFailed();
        return false;
    }
    // ffmpeg has ended before the rename; if the rename fails, finished stays false and the
    // destructor removes the temporary video.
    encoder.reset();
    if (std::rename(videoTemp.c_str(), path.c_str()) != 0) {
        error = "cannot rename the finished video to " + path + ": " + std::strerror(errno);
        return false;
    }
    finished = true;
    return true;
}

void VideoSink::EncoderFailed()
{
    int code = encoder->Wait();
    std::string detail = encoder->LastOutputLine();
    // A negative code is reported as an end by a signal.
    error = "ffmpeg failed" + (code < 0 ? std::string(" (ended by a signal)") : " (exit code " + std::to_string(code) + ")");
    if (!detail.empty())
        error += ": " + detail;
    encoder.reset();
}

// 24-bit PCM: transparent for the encoders, a third smaller than floats.
bool VideoSink::WriteSound(const SoundReader& sound)
{
    SF_INFO info{};
    info.samplerate = kMusicRate;
    info.channels = kMusicChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(soundTemp.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Samples beyond ±1 are clipped rather than wrapped when converted to 24 bits.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    constexpr int kPieceFrames = 4096;
    std::vector<float> piece(size_t(kPieceFrames) * kMusicChannels);
    bool written = true;
    while (written) {
        // sound fills interleaved frames and returns how many it wrote; 0 ends the sound, and a
        // short write also stops the loop.
        const int frames = sound(piece.data(), kPieceFrames);
        if (frames == 0)
            break;
        written = sf_writef_float(file, piece.data(), frames) == frames;
    }
    // The file is closed even after a failed write, and both must succeed.
    return sf_close(file) == 0 && written;
}

// "file:" keeps ffmpeg from reading a path as a protocol name.
std::vector<std::string> VideoSink::EncoderArguments(bool withSound, const std::string& shardRecord) const
{
    // Frames arrive as raw rgb24 on standard input at the capture's size and rate, such as
    // -video_size 1920x1080 -framerate 60.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24",
                                     "-video_size", std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate", std::to_string(fps), "-i", "pipe:0"};
    if (withSound)
        args.insert(args.end(), {"-i", "file:" + soundTemp, "-map", "0:v", "-map", "1:a"});
    args.insert(args.end(), encoding.video.begin(), encoding.video.end());
    // Converts RGB to 4:2:0 YUV with the BT.709 matrix in limited range, and tags the file with
    // the same colour values.
    args.insert(args.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-pix_fmt", "yuv420p",
                             "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
    if (withSound)
        args.insert(args.end(), encoding.sound.begin(), encoding.sound.end());
    if (!shardRecord.empty())
        args.insert(args.end(), {"-metadata", std::string(kShardRecordTag) + "=" + shardRecord});
    args.insert(args.end(), encoding.output.begin(), encoding.output.end());
    args.push_back("file:" + videoTemp);
    return args;
}
