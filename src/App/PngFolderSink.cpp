/*
 * Writes each captured frame as a PNG file whose name is its zero-padded number, counting from the
 * span's first frame. It also provides two checks that run before a capture: preparing the folder
 * and dealing with frames an earlier run left there. Only names that look like this sink's frame
 * files are treated as old frames.
 */
#include "App/PngFolderSink.h"

#include "Resource/PngWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// A name as PngFolderSink gives its frames: six digits or more, ".png".
bool IsFrameName(const std::string& name)
{
    // digits can wrap for names under 4 characters, but the size test runs first and
    // short-circuits. Example: "000123.png" has 10 characters and 6 digits, and "frame.png" is
    // refused.
    const size_t digits = name.size() - 4;
    return name.size() >= 10 && name.compare(digits, 4, ".png") == 0 &&
           std::all_of(name.begin(), name.begin() + std::ptrdiff_t(digits), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

PngFolderSink::PngFolderSink(std::string folder, int width, int height, int level)
    : folder(std::move(folder)), width(width), height(height), level(level)
{
    // Keeps folder + name a valid path. An empty folder becomes "/".
    if (this->folder.empty() || this->folder.back() != '/')
        this->folder += '/';
}

bool PngFolderSink::Begin(const FrameSpan& span)
{
    // A shard starts at its own first frame, so its file numbers match the positions of its frames
    // in the whole capture.
    index = span.firstFrame;
    return true;
}

bool PngFolderSink::Write(const uint8_t* rgb)
{
    char name[32];
    // Frame 7 is written as "000007.png". Past 999999 the number grows to seven digits, which
    // IsFrameName still accepts.
    std::snprintf(name, sizeof name, "%06d.png", index);
    if (!WritePngFile(folder + name, rgb, width, height, level)) {
        error = "cannot write the frame " + folder + name;
        return false;
    }
    ++index;
    return true;
}

bool PrepareFrameFolder(const std::string& folder, std::string& error)
{
    std::error_code failure;
    // The error_code overloads report failures without throwing. A path whose state cannot be read
    // counts as not existing.
    if (std::filesystem::exists(folder, failure) && !std::filesystem::is_directory(folder, failure)) {
        error = folder + " is a file, not a folder (a video needs .mp4, .mkv or .webm)";
        return false;
    }
    // An existing folder makes create_directories return false without setting failure, so only
    // failure is tested.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot create the folder " + folder + ": " + failure.message();
        return false;
    }
    // Making files in a folder needs both write and search permission on it.
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in the folder " + folder;
        return false;
    }
    return true;
}

bool ClearOldFrames(const std::string& folder, bool overwrite, std::string& error)
{
    std::vector<std::filesystem::path> old;
    std::error_code failure;
    // Only the folder's own entries are read, not subfolders. If the folder cannot be opened, the
    // loop sees no entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        if (IsFrameName(entry.path().filename().string()))
            old.push_back(entry.path());
    }
    // The refusal comes before any removal, so a refused capture deletes nothing.
    if (!old.empty() && !overwrite) {
        error = folder + " already holds " + std::to_string(old.size()) +
                " frames; give --overwrite to remove them first, or another folder";
        return false;
    }
    for (const auto& path : old) {
        // Stops at the first file that cannot be removed, leaving the remaining old frames in
        // place.
        if (!std::filesystem::remove(path, failure)) {
            error = "cannot remove the old frame " + path.string();
            return false;
        }
    }
    return true;
}
