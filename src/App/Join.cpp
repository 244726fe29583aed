#include "App/Join.h"

#include "App/CaptureShard.h"
#include "App/ChildProcess.h"
#include "App/UniqueFile.h"
#include "App/VideoFormat.h"
#include "Core/PrintableText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

int Fail(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: %s\n", message.c_str());
    return 1;
}

// Runs an ffmpeg tool to its end: true when it succeeded. `lastLine` gets
// the last line it wrote, or why it could not run.
bool RunTool(const std::vector<std::string>& args, std::string& lastLine)
{
    ChildProcess tool;
    if (!tool.Start(args, lastLine)) {
        lastLine += " (install ffmpeg)";
        return false;
    }
    int code = tool.Wait();
    lastLine = tool.LastOutputLine();
    return code == 0;
}

// "file:" keeps ffmpeg's tools from reading a path as a protocol name.
bool ReadPart(const std::string& path, ShardPart& part, std::string& error)
{
    std::string line;
    if (!RunTool({"ffprobe", "-v", "error", "-show_entries", std::string("format_tags=") + kShardRecordTag, "-of",
                  "default=noprint_wrappers=1:nokey=1", "file:" + path},
                 line)) {
        error = "cannot read the part " + path + (line.empty() ? "" : ": " + line);
        return false;
    }
    if (!ParseShardRecord(line, part.record)) {
        error = path + " is no part of a video shard (aster3 --capture VIDEO --shard K/N writes them)";
        return false;
    }
    std::error_code ignored;
    part.path = std::filesystem::absolute(path, ignored).string();
    return true;
}

// ffconcat quotes with '...': a quote inside ends the quoted text, comes
// escaped, and the quoted text goes on.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The list gives one part per line: a name holding a line break (or any
// control character) could add lines of its own and bring in a file
// nobody named.
bool FitsTheList(const std::string& name)
{
    return std::none_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Each part lasts exactly its frames; without the duration ffmpeg would
// take the longer of its streams. The durations are differences of
// rounded ends, so the microseconds they add up to stay exact.
std::string ConcatList(const std::vector<ShardPart>& parts)
{
    std::string list = "ffconcat version 1.0\n";
    for (const ShardPart& part : parts) {
        const ShardRecord& r = part.record;
        auto at = [&r](int frame) { return std::llround(double(frame) * 1e6 / r.fps); };
        const long long micros = at(r.frames.end) - at(r.frames.first);
        char duration[64];
        std::snprintf(duration, sizeof duration, "%lld.%06lld", micros / 1000000, micros % 1000000);
        list += "file " + Quoted(part.path) + "\nduration " + duration + "\n";
    }
    return list;
}

std::vector<std::string> JoinArguments(const std::string& list, const VideoEncoding& encoding,
                                       const std::string& video)
{
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
                                     "-f", "concat", "-safe", "0", "-i", "file:" + list,
                                     "-map", "0:v", "-map", "0:a?", "-c:v", "copy", "-map_metadata", "-1"};
    args.insert(args.end(), encoding.sound.begin(), encoding.sound.end());
    args.insert(args.end(), encoding.output.begin(), encoding.output.end());
    args.push_back("file:" + video);
    return args;
}

// Writes the list and runs ffmpeg into a hidden file beside out, renamed
// to out once complete.
bool WriteJoined(const std::string& out, const std::vector<ShardPart>& parts, std::string& error)
{
    std::filesystem::path final(out);
    const std::string prefix = (final.parent_path() / ("." + final.filename().string() + ".")).string();
    std::string video = prefix, list = prefix;
    if (!MakeUniqueFile(video, final.extension().string()) || !MakeUniqueFile(list, ".txt")) {
        error = "cannot write the video " + out + ": " + std::strerror(errno);
        if (video != prefix)
            std::remove(video.c_str());
        return false;
    }
    std::ofstream(list) << ConcatList(parts);
    std::string line;
    bool joined = RunTool(JoinArguments(list, FinalVideoEncoding(out, false, kDefaultVideoPreset), video), line);
    std::remove(list.c_str());
    if (!joined)
        error = "ffmpeg failed to join the parts" + (line.empty() ? "" : ": " + line);
    else if (std::rename(video.c_str(), out.c_str()) != 0)
        error = "cannot rename the joined video to " + out + ": " + std::strerror(errno);
    else
        return true;
    std::remove(video.c_str());
    return false;
}

}  // namespace

int RunJoin(const std::string& out, const std::vector<std::string>& paths)
{
    std::error_code ignored;
    const std::string target = std::filesystem::absolute(out, ignored).string();
    for (const std::string& name : paths)
        if (!FitsTheList(name) || !FitsTheList(target))
            return Fail("cannot join " + Aster::Printable(FitsTheList(target) ? name : out) +
                        ": a name with a control character cannot be passed to ffmpeg; rename it");
    std::vector<ShardPart> parts(paths.size());
    std::string error;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!ReadPart(paths[i], parts[i], error))
            return Fail(error);
    }
    if (!CheckShardsComplete(parts, error))
        return Fail("nothing joined into " + out + ": " + error);
    const std::string& codec = parts.front().record.codec;
    if (codec != FinalVideoEncoding(target, false, kDefaultVideoPreset).codec)
        return Fail("the parts hold " + codec + " video, which " + out + " does not take; join them into a " +
                    (codec == "vp9" ? ".webm" : ".mp4 or .mkv") + " file");
    if (!WriteJoined(target, parts, error))
        return Fail(error);
    std::printf("Joined %zu shards, %d frames, into %s\n", parts.size(), parts.front().record.total, out.c_str());
    return 0;
}
