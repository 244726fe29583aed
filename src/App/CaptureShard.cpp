/*
 * Splits a capture's frames among shards and writes each video shard's place as a one-line record
 * that the join parses back and checks. ShardFrames gives each shard its range. FormatShardRecord
 * and ParseShardRecord write and read the record, whose free-text tail is DescribeCapture's
 * summary of the shared settings. CheckShardsComplete sorts the parsed parts, rejects one from
 * another capture or one given twice, and lists the shards that no part holds.
 */
#include "App/CaptureShard.h"

#include "App/VideoFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

std::string Describe(const FrameRange& frames)
{
    // Shown with both ends included: {0, 10} reads as frames 0 to 9.
    return "frames " + std::to_string(frames.first) + " to " + std::to_string(frames.end - 1);
}

std::string ShardName(int shard, int shards)
{
    return "shard " + std::to_string(shard) + " of " + std::to_string(shards);
}

bool SameCapture(const ShardRecord& a, const ShardRecord& b)
{
    return a.shards == b.shards && a.total == b.total && a.fps == b.fps && a.codec == b.codec &&
           a.capture == b.capture;
}

// The shards that no part holds (parts sorted by shard, each once), the
// first few by their frames: a record claiming two billion shards costs no
// more than the parts that were given.
std::string MissingShards(const std::vector<ShardPart>& parts, const ShardRecord& first)
{
    constexpr int kNamed = 8;
    std::string text;
    int named = 0;
    int64_t missing = 0;
    int64_t next = 1;  // the first shard not yet looked at
    // Names shards next to end - 1 until kNamed are named, counts every one of them, then skips
    // end, which a part holds. Example: with 5 shards and parts 2 and 4, the calls for 2, 4 and 6
    // find shards 1, 3 and 5.
    auto missingBefore = [&](int64_t end) {  // no part holds shards next to end - 1
        for (int64_t shard = next; shard < end && named < kNamed; ++shard, ++named)
            text += (text.empty() ? "" : ", ") + Describe(ShardFrames(first.total, int(shard), first.shards)) +
                    " (" + ShardName(int(shard), first.shards) + ")";
        missing += end - next;
        next = end + 1;
    };
    for (const ShardPart& part : parts)
        missingBefore(part.record.shard);
    missingBefore(int64_t(first.shards) + 1);
    // Shards past the named ones are only counted, so the text stays short however many shards the
    // record claims.
    if (missing > named)
        text += " and " + std::to_string(missing - named) + " more shards";
    return text;
}

}  // namespace

// 64-bit products: a long span split many ways stays exact.
FrameRange ShardFrames(int total, int shard, int shards)
{
    // Boundaries are total * k / shards rounded down: 10 frames in 3 shards give 0-3, 3-6 and
    // 6-10.
    return {int(int64_t(total) * (shard - 1) / shards), int(int64_t(total) * shard / shards)};
}

std::string ShardPartPath(const std::string& out, int shard, int shards)
{
    return out + ".shard" + std::to_string(shard) + "of" + std::to_string(shards) + ".mp4";
}

std::string FormatShardRecord(const ShardRecord& record)
{
    char head[160];
    std::snprintf(head, sizeof head, "shard %d/%d frames %d-%d of %d at %d fps %s; ", record.shard, record.shards,
                  record.frames.first, record.frames.end, record.total, record.fps, record.codec.c_str());
    return head + record.capture;
}

bool ParseShardRecord(const std::string& text, ShardRecord& record)
{
    char codec[16] = {};
    int length = 0;
    ShardRecord r;
    // %n stores the offset only when the head has matched through '; '. On a record cut off after
    // the codec, length stays 0 even though 7 fields were read. The codec takes at most 15
    // lowercase letters and digits, which fits its buffer.
    if (std::sscanf(text.c_str(), "shard %d/%d frames %d-%d of %d at %d fps %15[a-z0-9]; %n", &r.shard, &r.shards,
                    &r.frames.first, &r.frames.end, &r.total, &r.fps, codec, &length) != 7 ||
        length == 0)
        return false;
    // The frame range is compared against ShardFrames rather than taken as given. total >= shards
    // means every shard holds at least one frame.
    if (r.shards < 1 || r.shard < 1 || r.shard > r.shards || r.total < r.shards || r.fps < 1)
        return false;
    FrameRange expected = ShardFrames(r.total, r.shard, r.shards);
    if (r.frames.first != expected.first || r.frames.end != expected.end)
        return false;
    r.codec = codec;
    r.capture = text.substr(size_t(length));
    record = r;
    return true;
}

std::string DescribeCapture(const std::string& demoPath, const CaptureOptions& options, double to, bool withSound)
{
    char text[256];
    // %.9g gives shards that were given the same seconds the same text. Only the archive's file
    // name is used, not its folder.
    std::snprintf(text, sizeof text, "%dx%d from %.9g to %.9g s%s%s", options.width, options.height, options.from,
                  to, options.lossless ? ", lossless" : "", withSound ? ", with sound" : ", silent");
    return "demo " + std::filesystem::path(demoPath).filename().string() + ", " + text;
}

std::string PartRecordOf(const std::string& demoPath, const CaptureOptions& options, FrameRange frames, int total,
                         double to, bool withSound)
{
    if (options.shards == 0 || !IsVideoPath(options.out))
        return {};
    return FormatShardRecord({options.shard, options.shards, frames, total, options.fps,
                              ShardPartEncoding(options.out, options.lossless, options.videoPreset).codec,
                              DescribeCapture(demoPath, options, to, withSound)});
}

bool CheckShardsComplete(std::vector<ShardPart>& parts, std::string& error)
{
    // Sorting puts equal shard numbers next to each other, so comparing neighbours below finds
    // every duplicate.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const ShardPart& a, const ShardPart& b) { return a.record.shard < b.record.shard; });
    // parts must not be empty, because front() is read unchecked; every part is compared with the
    // lowest shard.
    const ShardRecord& first = parts.front().record;
    for (size_t i = 0; i < parts.size(); ++i) {
        const ShardRecord& r = parts[i].record;
        if (!SameCapture(r, first)) {
            error = parts[i].path + " is " + ShardName(r.shard, r.shards) + " of another capture than " +
                    parts.front().path + " (" + FormatShardRecord(r) + " | " + FormatShardRecord(first) + ")";
            return false;
        }
        if (i > 0 && r.shard == parts[i - 1].record.shard) {
            error = parts[i - 1].path + " and " + parts[i].path + " are both " + ShardName(r.shard, r.shards);
            return false;
        }
    }
    // Reached only when all parts agree on shards and total, so first's values describe each of
    // them.
    const std::string missing = MissingShards(parts, first);
    if (!missing.empty())
        error = "missing " + missing + " of " + std::to_string(first.total) + " frames";
    return missing.empty();
}
