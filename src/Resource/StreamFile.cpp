/*
 * Presents an open file to libsndfile as virtual I/O with a 256 KiB read buffer. Seek only moves
 * `position`; Read serves bytes from the buffered window and refills it with pread at `position`
 * when the window does not cover it.
 */
#include "Resource/StreamFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferBytes = size_t(256) << 10;  // a few hundred MP3 frames

StreamFile& Of(void* user)
{
    return *static_cast<StreamFile*>(user);
}

}  // namespace

// The callbacks reach this object through libsndfile's user pointer.
StreamFile::StreamFile(const std::string& path)
    : io{[](void* user) { return Of(user).size; },
         [](sf_count_t offset, int whence, void* user) { return Of(user).Seek(offset, whence); },
         [](void* out, sf_count_t bytes, void* user) { return Of(user).Read(out, bytes); },
         [](const void*, sf_count_t, void*) { return sf_count_t(0); },  // never written
         [](void* user) { return Of(user).position; }},
      buffer(kBufferBytes)
{
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0) {
        size = status.st_size;
        return;
    }
    if (fd >= 0)
        close(fd);
    fd = -1;
}

StreamFile::~StreamFile()
{
    if (fd >= 0)
        close(fd);
}

sf_count_t StreamFile::Seek(sf_count_t offset, int whence)
{
    const sf_count_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? size : 0;
    // A position before byte 0 fails and leaves `position` unchanged: at 100, SEEK_CUR by -150
    // returns -1. Seeking past the end is allowed; Read then returns 0.
    if (offset < -base)
        return -1;
    position = base + offset;
    return position;
}

sf_count_t StreamFile::Read(void* out, sf_count_t bytes)
{
    char* to = static_cast<char*>(out);
    sf_count_t done = 0;
    while (done < bytes) {
        if (position >= bufferAt && position < bufferAt + buffered) {
            const sf_count_t run = std::min(bytes - done, bufferAt + buffered - position);
            std::memcpy(to + done, buffer.data() + (position - bufferAt), size_t(run));
            done += run;
            position += run;
            continue;
        }
        // The refill starts the window at `position`, so a backward jump out of the window reads
        // from the file again.
        const ssize_t got = pread(fd, buffer.data(), buffer.size(), position);
        if (got <= 0)
            break;  // the end, or a read error, which ends the music
        bufferAt = position;
        buffered = got;
    }
    return done;
}
