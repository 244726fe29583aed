#include "App/FrameSink.h"

#include "App/PngFolderSink.h"
#include "App/VideoSink.h"

std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string& error)
{
    if (IsVideoPath(options.out))
        return VideoSink::Open(options.out, options.width, options.height, options.fps, error);
    if (!PrepareFrameFolder(options.out, error))
        return nullptr;
    return std::make_unique<PngFolderSink>(options.out, options.width, options.height);
}
