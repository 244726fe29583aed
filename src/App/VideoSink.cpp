#include "App/VideoSink.h"

#include "Resource/AudioDecoder.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The container of each video extension and the codecs that go into it.
// H.264 and VP9 in 4:2:0 play everywhere; the colour matrix is the HD one
// (BT.709) and is written into the file, so players convert back exactly.
struct Container {
    const char* extension;
    const char* format;
    std::vector<std::string> video;
    std::vector<std::string> sound;
    std::vector<std::string> output;
};

const std::vector<std::string> kH264 = {"-c:v", "libx264", "-preset", "medium", "-crf", "18"};

const Container kContainers[] = {
    {".mp4", "mp4", kH264, {"-c:a", "aac", "-b:a", "192k"}, {"-movflags", "+faststart"}},
    {".mkv", "matroska", kH264, {"-c:a", "flac"}, {}},
    {".webm", "webm",
     {"-c:v", "libvpx-vp9", "-crf", "31", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1"},
     {"-c:a", "libopus", "-b:a", "160k"}, {}},
};

const Container* ContainerOf(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Container& container : kContainers) {
        std::string_view extension = container.extension;
        if (lower.size() > extension.size() && lower.ends_with(extension))
            return &container;
    }
    return nullptr;
}

// Makes a new empty file from a template ending in XXXXXX and suffix, with
// the permissions of any new file (mkstemps makes it private to the user).
bool MakeUniqueFile(std::string& name, const std::string& suffix)
{
    name += "XXXXXX" + suffix;
    int fd = mkstemps(name.data(), int(suffix.size()));
    if (fd < 0)
        return false;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    return true;
}

}  // namespace

bool IsVideoPath(const std::string& path)
{
    return ContainerOf(path) != nullptr;
}

std::unique_ptr<VideoSink> VideoSink::Open(const std::string& path, int width, int height, int fps,
                                           std::string& error)
{
    std::unique_ptr<VideoSink> sink(new VideoSink(path, width, height, fps));
    if (!sink->Reserve(error))
        return nullptr;
    return sink;
}

VideoSink::VideoSink(std::string path, int width, int height, int fps)
    : path(std::move(path)), width(width), height(height), fps(fps)
{
}

VideoSink::~VideoSink()
{
    encoder.reset();  // ffmpeg ends before its file goes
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
    const std::string prefix = (final.parent_path() / ("." + final.filename().string() + ".")).string();
    std::string video = prefix, sound = prefix;
    if (MakeUniqueFile(video, final.extension().string())) {
        videoTemp = video;
        if (MakeUniqueFile(sound, ".wav")) {
            soundTemp = sound;
            return true;
        }
    }
    error = "cannot write the video " + path + ": " + std::strerror(errno);
    return false;
}

bool VideoSink::Begin(std::span<const float> sound)
{
    if (!sound.empty() && !WriteSound(sound)) {
        error = "cannot write the sound of the video beside " + path;
        return false;
    }
    encoder = std::make_unique<ChildProcess>();
    if (!encoder->Start(EncoderArguments(!sound.empty()), error)) {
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
    error = "ffmpeg failed" + (code < 0 ? std::string(" (ended by a signal)") : " (exit code " + std::to_string(code) + ")");
    if (!detail.empty())
        error += ": " + detail;
    encoder.reset();
}

// 24-bit PCM: transparent for the encoders, a third smaller than floats.
bool VideoSink::WriteSound(std::span<const float> sound)
{
    SF_INFO info{};
    info.samplerate = kMusicRate;
    info.channels = kMusicChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(soundTemp.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = sf_count_t(sound.size() / kMusicChannels);
    bool written = sf_writef_float(file, sound.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// "file:" keeps ffmpeg from reading a path as a protocol name.
std::vector<std::string> VideoSink::EncoderArguments(bool withSound) const
{
    const Container& container = *ContainerOf(path);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24",
                                     "-video_size", std::to_string(width) + "x" + std::to_string(height),
                                     "-framerate", std::to_string(fps), "-i", "pipe:0"};
    if (withSound)
        args.insert(args.end(), {"-i", "file:" + soundTemp, "-map", "0:v", "-map", "1:a"});
    args.insert(args.end(), container.video.begin(), container.video.end());
    args.insert(args.end(), {"-vf", "scale=out_color_matrix=bt709:out_range=tv", "-pix_fmt", "yuv420p",
                             "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
    if (withSound)
        args.insert(args.end(), container.sound.begin(), container.sound.end());
    args.insert(args.end(), container.output.begin(), container.output.end());
    args.insert(args.end(), {"-f", container.format, "file:" + videoTemp});
    return args;
}
