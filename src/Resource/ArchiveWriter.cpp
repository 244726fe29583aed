#include "Resource/ArchiveWriter.h"

#include "Core/PrintableText.h"
#include "Platform/Interrupt.h"
#include "Platform/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void AppendU32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char(value >> shift & 0xFF));
}

bool CanStore(const std::string& name, const std::string& data)
{
    if (name.find('\0') != std::string::npos) {
        LogError("Cannot store archive entry with a 0 byte in its name");
        return false;
    }
    if (data.size() > UINT32_MAX) {
        LogError("Cannot store archive entry %s: 4 GiB or more", Aster::Printable(name).c_str());
        return false;
    }
    return true;
}

// In pieces, so that Ctrl-C or SIGTERM stops a large archive well within
// the grace before the process is ended, and its temporary file goes.
bool WriteAll(int fd, const std::string& bytes)
{
    constexpr size_t kPiece = size_t(8) << 20;
    size_t written = 0;
    while (written < bytes.size()) {
        if (InterruptSignal() != 0) {
            errno = EINTR;
            return false;
        }
        ssize_t n = write(fd, bytes.data() + written, std::min(kPiece, bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    return true;
}

}  // namespace

bool BuildDemoArchive(const ArchiveEntries& entries, std::string& bytes)
{
    if (entries.size() > INT32_MAX) {
        LogError("Cannot store %zu archive entries", entries.size());
        return false;
    }
    size_t size = 8;
    for (const auto& [name, data] : entries)
        size += 4 + name.size() + 1 + data.size() + 1;
    bytes.reserve(size);  // one allocation: a demo folder is read again at every save
    bytes.assign("QDB\0", 4);  // not read by the player
    AppendU32(bytes, uint32_t(entries.size()));
    for (const auto& [name, data] : entries) {
        if (!CanStore(name, data))
            return false;
        AppendU32(bytes, uint32_t(data.size()));
        bytes.append(name);
        bytes.push_back('\0');
    }
    for (const auto& entry : entries) {
        bytes.append(entry.second);
        bytes.push_back('\0');  // text entries are read as NUL-terminated strings
    }
    return true;
}

bool WriteDemoArchive(const std::string& path, const ArchiveEntries& entries)
{
    std::string bytes;
    if (!BuildDemoArchive(entries, bytes))
        return false;
    // Next to the target, so the rename stays on one file system.
    std::string temporary = path + ".tmp" + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        LogError("Cannot write demo archive %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (written && InterruptSignal() != 0) {  // asked to stop during the sync: the archive is not kept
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
        unlink(temporary.c_str());  // an existing archive at path stays as it was
        LogError("Cannot write demo archive %s: %s", path.c_str(), strerror(error));
        return false;
    }
    return true;
}
