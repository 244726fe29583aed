#include "Platform/FileBytes.h"

#include "Platform/Interrupt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pieces small enough that Ctrl-C or SIGTERM stops a read of gigabytes
// well within the grace before the process is ended outright.
constexpr size_t kPiece = size_t(8) << 20;

bool Fail(std::string& why, const char* text)
{
    why = text;
    return false;
}

// The open file's first size bytes into into.
bool ReadAll(int fd, uint8_t* into, size_t size, std::string& why)
{
    size_t done = 0;
    while (done < size) {
        if (InterruptSignal() != 0)
            return Fail(why, "stopped by a signal");
        const ssize_t got = read(fd, into + done, std::min(kPiece, size - done));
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

// In pieces, so that Ctrl-C or SIGTERM stops a large write well within
// the grace before the process is ended, and its temporary file goes.
bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    size_t written = 0;
    while (written < size) {
        if (InterruptSignal() != 0) {
            errno = EINTR;
            return false;
        }
        ssize_t n = write(fd, bytes + written, std::min(kPiece, size - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

// The file at path opened for a blocking read, once the descriptor shows a
// regular file of less than 4 GiB; -1, with why, otherwise.
int OpenRegularFile(const std::string& path, uint64_t& size, std::string& why)
{
    // O_NONBLOCK: opening a FIFO without a writer would wait for one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(why, std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0)
        Fail(why, std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        Fail(why, "not a regular file");
    else if (uint64_t(info.st_size) > UINT32_MAX)
        Fail(why, "4 GiB or larger");
    else if (fcntl(fd, F_SETFL, 0) != 0)
        Fail(why, std::strerror(errno));
    else {
        size = uint64_t(info.st_size);
        return fd;
    }
    close(fd);
    return -1;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& why)
{
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size, why);
    if (fd < 0)
        return false;
    bytes.resize(size_t(size));
    const bool read = ReadAll(fd, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), why);
    close(fd);  // even when the read failed
    return read;
}

bool ReadFileInto(const std::string& path, uint8_t* into, uint64_t size, std::string& why)
{
    uint64_t found = 0;
    const int fd = OpenRegularFile(path, found, why);
    if (fd < 0)
        return false;
    const bool read = found == size ? ReadAll(fd, into, size_t(size), why) : Fail(why, "it changed while it was read");
    close(fd);
    return read;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size, std::string& why)
{
    // Next to the target, so the rename stays on one file system.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(why, std::strerror(errno));
    bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
    int error = errno;
    if (written && InterruptSignal() != 0) {  // asked to stop during the sync: the file is not kept
        written = false;
        error = EINTR;
    }
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());  // a file already at path stays as it was
        return Fail(why, std::strerror(error));
    }
    return true;
}

FileMapping::~FileMapping()
{
    Unmap();
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : address(std::exchange(other.address, nullptr)), size(std::exchange(other.size, 0))
{
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    if (this != &other) {
        Unmap();
        address = std::exchange(other.address, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

void FileMapping::Unmap()
{
    if (address)
        munmap(address, size);
    address = nullptr;
    size = 0;
}

bool MapFileBytes(const std::string& path, FileMapping& mapping, std::string& why)
{
    mapping.Unmap();
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size, why);
    if (fd < 0)
        return false;
    void* address = size == 0 ? nullptr : mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int error = errno;
    close(fd);  // the mapping keeps the file
    if (address == MAP_FAILED)
        return Fail(why, std::strerror(error));
    mapping.address = address;
    mapping.size = size_t(size);
    return true;
}
