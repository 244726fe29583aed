// A music file read for libsndfile through its virtual I/O, in large
// buffered pieces. libsndfile reads a file as its codec asks, a few bytes
// at a time: an MP3 seek reads every frame before its target that way, one
// system call each, and takes half a second an hour into a file. From a
// buffer the same seek takes milliseconds, and the decoder is the same.
#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

class StreamFile {
public:
    // Invalid when the file cannot be opened.
    explicit StreamFile(const std::string& path);
    ~StreamFile();
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    bool IsValid() const { return fd >= 0; }
    // The calls libsndfile makes, with this object as their user data.
    SF_VIRTUAL_IO* Io() { return &io; }

private:
    sf_count_t Seek(sf_count_t offset, int whence);
    sf_count_t Read(void* out, sf_count_t bytes);

    SF_VIRTUAL_IO io;
    int fd = -1;
    sf_count_t size = 0;
    sf_count_t position = 0;     // where the next Read starts
    std::vector<char> buffer;    // the bytes [bufferAt, bufferAt + buffered)
    sf_count_t bufferAt = 0;
    sf_count_t buffered = 0;
};
