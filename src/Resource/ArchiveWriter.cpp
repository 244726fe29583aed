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

uint8_t* PutU32(uint8_t* at, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        *at++ = uint8_t(value >> shift & 0xFF);
    return at;
}

bool CanStore(const std::string& name, uint64_t size)
{
    if (name.find('\0') != std::string::npos) {
        LogError("Cannot store archive entry with a 0 byte in its name");
        return false;
    }
    if (size > UINT32_MAX) {
        LogError("Cannot store archive entry %s: 4 GiB or more", Aster::Printable(name).c_str());
        return false;
    }
    return true;
}

// In pieces, so that Ctrl-C or SIGTERM stops a large archive well within
// the grace before the process is ended, and its temporary file goes.
bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    constexpr size_t kPiece = size_t(8) << 20;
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

}  // namespace

bool LayOutDemoArchive(const std::vector<ArchiveSlot>& slots, std::vector<uint8_t>& bytes, std::vector<size_t>& offsets)
{
    if (slots.size() > INT32_MAX) {
        LogError("Cannot store %zu archive entries", slots.size());
        return false;
    }
    size_t size = 8;
    for (const ArchiveSlot& slot : slots) {
        if (!CanStore(slot.name, slot.size))
            return false;
        size += 4 + slot.name.size() + 1 + size_t(slot.size) + 1;
    }
    bytes.assign(size, 0);  // one allocation; the 0 after each entry's data is already there
    uint8_t* at = bytes.data();
    std::memcpy(at, "QDB\0", 4);  // not read by the player
    at = PutU32(at + 4, uint32_t(slots.size()));
    for (const ArchiveSlot& slot : slots) {
        at = PutU32(at, uint32_t(slot.size));
        std::memcpy(at, slot.name.data(), slot.name.size());
        at += slot.name.size() + 1;
    }
    offsets.clear();
    for (const ArchiveSlot& slot : slots) {  // text entries are read as NUL-terminated strings
        offsets.push_back(size_t(at - bytes.data()));
        at += size_t(slot.size) + 1;
    }
    return true;
}

bool BuildDemoArchive(const ArchiveEntries& entries, std::string& bytes)
{
    std::vector<ArchiveSlot> slots;
    for (const auto& [name, data] : entries)
        slots.push_back({name, data.size()});
    std::vector<uint8_t> laidOut;
    std::vector<size_t> offsets;
    if (!LayOutDemoArchive(slots, laidOut, offsets))
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
        std::memcpy(laidOut.data() + offsets[i], entries[i].second.data(), entries[i].second.size());
    bytes.assign(reinterpret_cast<const char*>(laidOut.data()), laidOut.size());
    return true;
}

bool WriteDemoArchive(const std::string& path, const ArchiveEntries& entries)
{
    std::string bytes;
    return BuildDemoArchive(entries, bytes) &&
           WriteArchiveFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool WriteArchiveFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    // Next to the target, so the rename stays on one file system.
    std::string temporary = path + ".tmp" + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        LogError("Cannot write demo archive %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    bool written = WriteAll(fd, bytes, size) && fsync(fd) == 0;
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
