#include "App/VideoFormat.h"

#include "App/CaptureOptions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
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

std::vector<std::string> VideoCodec(bool vp9, bool lossless)
{
    if (vp9) {
        std::vector<std::string> args = {"-c:v", "libvpx-vp9", "-deadline", "good", "-cpu-used", "4", "-row-mt", "1"};
        std::vector<std::string> quality = {"-crf", "31", "-b:v", "0"};
        if (lossless)
            quality = {"-lossless", "1"};
        args.insert(args.end(), quality.begin(), quality.end());
        return args;
    }
    return {"-c:v", "libx264", "-preset", "medium", lossless ? "-qp" : "-crf", lossless ? "0" : "18"};
}

}  // namespace

bool IsVideoPath(const std::string& path)
{
    return ContainerOf(path) != nullptr;
}

bool HasUnknownExtension(const std::string& path)
{
    return !IsVideoPath(path) && std::filesystem::path(path).has_extension();
}

VideoEncoding FinalVideoEncoding(const std::string& path, bool lossless)
{
    const Container& container = *ContainerOf(path);
    VideoEncoding encoding{container.vp9 ? "vp9" : "h264", VideoCodec(container.vp9, lossless), container.sound,
                           container.output};
    encoding.output.insert(encoding.output.end(), {"-f", container.format});
    return encoding;
}

// FLAC in MP4 is still marked experimental in ffmpeg, though fully defined.
VideoEncoding ShardPartEncoding(const std::string& out, bool lossless)
{
    const Container& container = *ContainerOf(out);
    return {container.vp9 ? "vp9" : "h264",
            VideoCodec(container.vp9, lossless),
            {"-c:a", "flac", "-strict", "experimental"},
            {"-movflags", "+use_metadata_tags", "-f", "mp4"}};
}
