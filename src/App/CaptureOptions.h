// What a capture renders and where it goes: the --capture options of the
// command line, checked for form there and carried out by RunCapture.
#pragma once

#include "App/VideoFormat.h"
#include "Resource/PngWriter.h"

#include <string>

struct CaptureOptions {
    std::string out;     // a folder for PNG frames, or a video file (IsVideoPath)
    int fps = 60;        // frames per demo second
    int width = 1920;    // frame size in pixels
    int height = 1080;
    double from = 0;     // demo seconds of the first frame
    double to = -1;      // end of the span (exclusive); < 0: the demo's end time
    int shard = 0;       // with shards > 0: which of the span's parts this run renders, 1..shards
    int shards = 0;      // 0: the whole span; else the span split into that many parts (CaptureShard.h)
    bool lossless = false;  // a video keeps its frames exactly (VideoFormat.h)
    bool noAudio = false;   // a video without sound, even when the demo's music cannot be read
    bool overwrite = false; // a frames folder's old frames are removed first, not refused
    int pngLevel = kFastPngLevel;  // PNG frames' zlib level (WritePngFile)
    std::string videoPreset = kDefaultVideoPreset;  // H.264's speed (IsVideoPreset)
};

// True when path names a video file that capture encodes with ffmpeg: it
// ends in .mp4, .mkv or .webm (in any letter case).
bool IsVideoPath(const std::string& path);
// True when path is named like a video, animation, picture or sound file
// that capture does not write (x.avi, x.gif, x.png): such an OUT is
// refused rather than made a folder of PNG frames. Other dotted names
// (cap-0.5, take.from20) are folders.
bool IsOtherMediaPath(const std::string& path);
