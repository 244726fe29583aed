// Running the player binary's capture from a test: the command line, its
// exit code and what it wrote on each stream, the PNG frames it made, and
// the music of the test demos.
#pragma once

#include "Resource/Image.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

struct CaptureRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string output;  // standard output: the log
    std::string errors;  // standard error: progress and error lines
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Names in the folder, hidden ones included.
inline std::vector<std::string> Listing(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a shell command wrote on its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    return output;
}

constexpr double kBin8Hz = 8 * 44100.0 / 512;  // the spectrum value's x

// Silence for the first second, then a sine on bin 8 at half scale.
inline bool WriteToneFile(const std::string& path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> samples(size_t(seconds * 44100) * 2);
    for (size_t i = 44100; i < samples.size() / 2; ++i)
        samples[2 * i] = samples[2 * i + 1] = 0.5f * float(std::sin(2 * std::numbers::pi * kBin8Hz * i / 44100));
    bool ok = sf_writef_float(file, samples.data(), sf_count_t(samples.size() / 2)) == sf_count_t(samples.size() / 2);
    sf_close(file);
    return ok;
}

// Runs `program arguments` through the shell, with `environment` (VAR=value
// words) in front. The arguments are the test's own, quoted where needed.
inline CaptureRun RunProgram(const std::string& program, const std::string& arguments,
                             const std::string& environment = "")
{
    CaptureRun run;
    char errorsPath[] = "/tmp/aster3-stderr-XXXXXX";
    int fd = mkstemp(errorsPath);
    if (fd < 0)
        return run;
    close(fd);
    std::string command = "env " + environment + " " + program + " " + arguments + " 2>" + errorsPath;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            run.output += buffer;
        int status = pclose(pipe);
        if (WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
    }
    run.errors = ReadWholeFile(errorsPath);
    std::remove(errorsPath);
    return run;
}

// The player binary: aster3 arguments.
inline CaptureRun RunAster(const std::string& arguments, const std::string& environment = "")
{
    return RunProgram(ASTER_BINARY_DIR "/aster3", arguments, environment);
}

// A PNG file decoded: BGRA rows, bottom row first (Image.h).
inline Image ReadPng(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    Image image;
    DecodePng(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return image;
}

// The pixel at column x of row y counted from the top, as R, G, B.
inline std::vector<int> PixelFromTop(const Image& image, int x, int y)
{
    const uint8_t* p = image.pixels.get() + (size_t(image.height - 1 - y) * image.width + x) * 4;
    return {p[2], p[1], p[0]};
}
