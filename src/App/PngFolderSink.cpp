#include "App/PngFolderSink.h"

#include "Resource/PngWriter.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

PngFolderSink::PngFolderSink(std::string folder, int width, int height)
    : folder(std::move(folder)), width(width), height(height)
{
    if (this->folder.empty() || this->folder.back() != '/')
        this->folder += '/';
}

bool PngFolderSink::Begin(const FrameSpan& span)
{
    index = span.firstFrame;
    return true;
}

bool PngFolderSink::Write(const uint8_t* rgb)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", index);
    if (!WritePngFile(folder + name, rgb, width, height)) {
        error = "cannot write the frame " + folder + name;
        return false;
    }
    ++index;
    return true;
}

bool PrepareFrameFolder(const std::string& folder, std::string& error)
{
    std::error_code failure;
    if (std::filesystem::exists(folder, failure) && !std::filesystem::is_directory(folder, failure)) {
        error = folder + " is a file, not a folder (a video needs .mp4, .mkv or .webm)";
        return false;
    }
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot create the folder " + folder + ": " + failure.message();
        return false;
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in the folder " + folder;
        return false;
    }
    return true;
}
