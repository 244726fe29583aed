#include "Platform/FileBytes.h"

#include "Platform/Interrupt.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(std::string& why, const char* text)
{
    why = text;
    return false;
}

// Pieces small enough that Ctrl-C or SIGTERM stops a read of gigabytes
// well within the grace before the process is ended outright.
constexpr size_t kPiece = size_t(8) << 20;

// The open file's bytes, to its size at open.
bool ReadAll(int fd, std::string& bytes, std::string& why)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (InterruptSignal() != 0)
            return Fail(why, "stopped by a signal");
        const ssize_t got = read(fd, bytes.data() + done, std::min(kPiece, bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(why, std::strerror(errno));
        if (got == 0)
            return Fail(why, "it was cut short while read");
        done += size_t(got);
    }
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& why)
{
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(why, std::strerror(errno));
    struct stat info {};
    bool read = false;
    if (fstat(fd, &info) != 0)
        Fail(why, std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        Fail(why, "not a regular file");
    else if (uint64_t(info.st_size) > UINT32_MAX)
        Fail(why, "4 GiB or larger");
    else if (fcntl(fd, F_SETFL, 0) != 0)
        Fail(why, std::strerror(errno));
    else {
        bytes.resize(size_t(info.st_size));
        read = ReadAll(fd, bytes, why);
    }
    close(fd);  // even when the read failed
    return read;
}
