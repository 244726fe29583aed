// One capture split among processes or machines: shard K of N renders the
// K-th of N contiguous ranges of the span's frames, numbered as in the
// whole span. PNG frames go straight into the capture's folder. A video
// shard writes a part beside the video's name (ShardPartPath) that records
// where it belongs (ShardRecord); aster3 --join (Join.h) checks that the
// parts make up the whole span and puts them together.
#pragma once

#include "App/CaptureOptions.h"

#include <string>
#include <vector>

struct FrameRange {
    int first = 0;  // number of the first frame
    int end = 0;    // one past the last frame
};

// The frames of shard `shard` (1..shards) of `total` frames. Shard sizes
// differ by one frame at most.
FrameRange ShardFrames(int total, int shard, int shards);

// The part that shard K of N writes for the video `out`: out.shardKofN.mp4.
std::string ShardPartPath(const std::string& out, int shard, int shards);

// What a part says about itself, in one line of text.
struct ShardRecord {
    int shard = 0;        // 1..shards
    int shards = 0;
    FrameRange frames;
    int total = 0;        // frames of the whole span
    int fps = 0;
    std::string codec;    // the video codec of the part (VideoEncoding::codec)
    std::string capture;  // the rest of the command (DescribeCapture), the same in every shard
};

std::string FormatShardRecord(const ShardRecord& record);
// False when text is no well-formed record.
bool ParseShardRecord(const std::string& text, ShardRecord& record);

// The settings that the shards of one capture share: the archive's name,
// frame size, span (to: its resolved end), quality and whether it has sound.
std::string DescribeCapture(const std::string& demoPath, const CaptureOptions& options, double to, bool withSound);
// The record of the part that a video shard writes; empty for a whole
// capture and for PNG frames.
std::string PartRecordOf(const std::string& demoPath, const CaptureOptions& options, FrameRange frames, int total,
                         double to, bool withSound);

struct ShardPart {
    std::string path;
    ShardRecord record;
};

// Sorts parts by shard and checks that they are every shard of one
// capture, each once. False with one line in error: which part does not
// belong, or which frame ranges are missing.
bool CheckShardsComplete(std::vector<ShardPart>& parts, std::string& error);
