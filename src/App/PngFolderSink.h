// Frames as numbered PNG files in a folder: 000000.png, 000001.png, ...
// A shard's frames keep their numbers within the whole capture, so the
// shards of a capture fill one folder. The music is not written; a folder
// of frames has no sound.
#pragma once

#include "App/FrameSink.h"

class PngFolderSink : public FrameSink {
public:
    // level: the files' zlib level (WritePngFile).
    PngFolderSink(std::string folder, int width, int height, int level);

    bool Begin(const FrameSpan& span) override;
    bool Write(const uint8_t* rgb) override;
    bool Finish() override { return true; }

private:
    std::string folder;  // ends in '/'
    int width;
    int height;
    int level;
    int index = 0;  // number of the next frame
};

// Creates folder (and its parents) when missing and checks that files can
// be made in it. False with a one-line reason in error.
bool PrepareFrameFolder(const std::string& folder, std::string& error);

// The numbered frames an earlier capture left in folder: refused with a
// one-line reason in error, or removed when `overwrite`, so that no stale
// frame outlives a new capture. Other files stay.
bool ClearOldFrames(const std::string& folder, bool overwrite, std::string& error);
