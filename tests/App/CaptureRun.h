// Running the player binary's capture from a test: the command line, its
// exit code and what it wrote on each stream, and the PNG frames it made.
#pragma once

#include "Resource/Image.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

// Runs `aster3 arguments` through the shell, with `environment` (VAR=value
// words) in front. The arguments are the test's own, quoted where needed.
inline CaptureRun RunAster(const std::string& arguments, const std::string& environment = "")
{
    CaptureRun run;
    char errorsPath[] = "/tmp/aster3-stderr-XXXXXX";
    int fd = mkstemp(errorsPath);
    if (fd < 0)
        return run;
    close(fd);
    std::string command = "env " + environment + " " ASTER_BINARY_DIR "/aster3 " + arguments + " 2>" + errorsPath;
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
