// How ffmpeg encodes the videos of a capture: the codecs and container of
// each video file name extension, and of the parts that the shards of a
// capture write (CaptureShard.h). The argument lists go to ffmpeg after its
// inputs and the frames' conversion to YUV, which VideoSink adds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VideoEncoding {
    std::string codec;                // ffmpeg's name of the video codec: "h264" or "vp9"
    std::vector<std::string> video;   // the frames' encoder
    std::vector<std::string> sound;   // the sound's encoder
    std::vector<std::string> output;  // container options, ending in -f and its name
};

// H.264's speed: x264's preset names, from ultrafast to veryslow. The
// default favours a capture's throughput: veryfast takes 2.5 times less
// processor time than medium for a file about 9% larger at the same quality.
constexpr const char* kDefaultVideoPreset = "veryfast";
bool IsVideoPreset(std::string_view name);

// The video of one capture into path (IsVideoPath). Lossless keeps the YUV
// frames that the normal encoding starts from, exactly. preset is H.264's
// (IsVideoPreset); VP9 has settings of its own.
VideoEncoding FinalVideoEncoding(const std::string& path, bool lossless, const std::string& preset);

// A shard's part of the video `out`: the frames encoded as the final video
// encodes them (the join copies them), the sound without loss (the join
// encodes the whole span's sound once), in MP4, whose time stamps count
// frames exactly and which keeps the shard's record in the tag below.
VideoEncoding ShardPartEncoding(const std::string& out, bool lossless, const std::string& preset);
constexpr const char* kShardRecordTag = "aster_shard";
