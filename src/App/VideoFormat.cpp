#include "App/VideoFormat.h"

#include "App/CaptureOptions.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The container of each video extension and the codecs that go into it.
// H.264 and VP9 in 4:2:0 play everywhere; the colour matrix is the HD one
// (BT.709) and is written into the file, so players convert back exactly.
struct Container {
    const char* extension;
    const char* format;
    bool vp9;
    std::vector<std::string> sound;
    std::vector<std::string> output;
};

const Container kContainers[] = {
    {".mp4", "mp4", false, {"-c:a", "aac", "-b:a", "192k"}, {"-movflags", "+faststart"}},
    {".mkv", "matroska", false, {"-c:a", "flac"}, {}},
    {".webm", "webm", true, {"-c:a", "libopus", "-b:a", "160k"}, {}},
};

// Video, animation, picture and sound files that capture does not write:
// an OUT named like one is refused rather than made a folder of frames.
constexpr const char* kOtherMedia[] = {
    ".avi", ".mov", ".qt", ".wmv", ".flv", ".m4v", ".mpg", ".mpeg", ".ts", ".m2ts", ".ogv", ".3gp",
    ".y4m", ".gif", ".apng", ".png", ".jpg", ".jpeg", ".bmp", ".tga", ".tif", ".tiff", ".webp", ".avif",
    ".mp3", ".wav", ".ogg", ".oga", ".opus", ".flac", ".m4a", ".aac",
};

// path's name ends in extension, in any letter case, after at least one
// other character.
bool EndsIn(const std::string& path, std::string_view extension)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.size() > extension.size() && lower.ends_with(extension);
}

const Container* ContainerOf(const std::string& path)
{
    for (const Container& container : kContainers)
        if (EndsIn(path, container.extension))
            return &container;
    return nullptr;
}

constexpr const char* kVideoPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                          "medium",    "slow",      "slower",   "veryslow"};

std::vector<std::string> VideoCodec(bool vp9, bool lossless, const std::string& preset)
{
    if (vp9) {
        std::vector<std::string> args = {"-c:v", "libvpx-vp9", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1"};
        std::vector<std::string> quality = {"-crf", "31", "-b:v", "0"};
        if (lossless)
            quality = {"-lossless", "1"};
        args.insert(args.end(), quality.begin(), quality.end());
        return args;
    }
    return {"-c:v", "libx264", "-preset", preset, lossless ? "-qp" : "-crf", lossless ? "0" : "18"};
}

}  // namespace

bool IsVideoPreset(std::string_view name)
{
    return std::find(std::begin(kVideoPresets), std::end(kVideoPresets), name) != std::end(kVideoPresets);
}

bool IsVideoPath(const std::string& path)
{
    return ContainerOf(path) != nullptr;
}

bool IsOtherMediaPath(const std::string& path)
{
    return std::any_of(std::begin(kOtherMedia), std::end(kOtherMedia),
                       [&](const char* extension) { return EndsIn(path, extension); });
}

VideoEncoding FinalVideoEncoding(const std::string& path, bool lossless, const std::string& preset)
{
    const Container& container = *ContainerOf(path);
    VideoEncoding encoding{container.vp9 ? "vp9" : "h264", VideoCodec(container.vp9, lossless, preset), container.sound,
                           container.output};
    encoding.output.insert(encoding.output.end(), {"-f", container.format});
    return encoding;
}

// FLAC in MP4 is still marked experimental in ffmpeg, though fully defined.
VideoEncoding ShardPartEncoding(const std::string& out, bool lossless, const std::string& preset)
{
    const Container& container = *ContainerOf(out);
    return {container.vp9 ? "vp9" : "h264",
            VideoCodec(container.vp9, lossless, preset),
            {"-c:a", "flac", "-strict", "experimental"},
            {"-movflags", "+use_metadata_tags", "-f", "mp4"}};
}
