/*
 * Picks where a capture's frames go, judged by the output path. A video path with shards set opens
 * that shard's part under the part encoding. A video path alone opens the final encoding. Any
 * other path is prepared as a folder and then filled with PNG files.
 */
#include "App/FrameSink.h"

#include "App/CaptureShard.h"
#include "App/PngFolderSink.h"
#include "App/VideoSink.h"

std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string& error)
{
    // The shard test must come before the plain video test, since both match a video path.
    if (IsVideoPath(options.out) && options.shards > 0)
        return VideoSink::Open(ShardPartPath(options.out, options.shard, options.shards),
                               ShardPartEncoding(options.out, options.lossless, options.videoPreset), options.width, options.height,
                               options.fps, error);
    if (IsVideoPath(options.out))
        return VideoSink::Open(options.out, FinalVideoEncoding(options.out, options.lossless, options.videoPreset), options.width,
                               options.height, options.fps, error);
    if (!PrepareFrameFolder(options.out, error))
        return nullptr;
    return std::make_unique<PngFolderSink>(options.out, options.width, options.height, options.pngLevel);
}
