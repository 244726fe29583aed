// Reading a whole file that a demo or a user handed over, and writing one
// whole. A name may lead to a FIFO, a device or a socket (a link does not
// show which until it is opened), so the file is opened without blocking
// and the opened descriptor, not the name, must be a regular file. Reads and
// writes go in pieces that Ctrl-C or SIGTERM stops at once.
// A large file read once and kept (a demo archive) is mapped instead: its
// pages come from the page cache, with no copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The whole file at path into bytes. False when it cannot be opened or
// read, is no regular file, or is 4 GiB or larger (past what an archive
// entry can hold); why then says which, in a few words ("not a regular
// file", the system's "No such file or directory").
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& why);

// The whole file at path into the size bytes at into, for a file known to
// be that size: false, with why, as ReadFileBytes, and also when its size is
// no longer size ("it changed while it was read").
bool ReadFileInto(const std::string& path, uint8_t* into, uint64_t size, std::string& why);

// Writes size bytes to path through a temporary file in the same folder
// that replaces path only once it is complete and synced, so a reader (or a
// folder watcher) sees the old file or the new one, never a part. False,
// with why as ReadFileBytes, and path untouched, when writing fails or a
// signal stops it.
bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size, std::string& why);

// A whole file mapped read-only. On a system where every fresh page of
// memory costs a fault, a 26 MB archive read into memory costs a tenth of a
// second and its mapping a few milliseconds. The mapping is private, but a
// file cut short in place (not replaced, as qdbpack replaces an archive)
// while mapped would end the process when its lost pages are read: a demo
// reads its archive while it loads, and it is read through a mapping only
// then.
class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Empty for an empty file, or before a successful MapFileBytes.
    std::span<const uint8_t> Bytes() const { return {static_cast<const uint8_t*>(address), size}; }

private:
    friend bool MapFileBytes(const std::string& path, FileMapping& mapping, std::string& why);
    void Unmap();

    void* address = nullptr;  // null: nothing mapped
    size_t size = 0;
};

// The whole file at path mapped into mapping (the old mapping goes first).
// False, with why, as ReadFileBytes.
bool MapFileBytes(const std::string& path, FileMapping& mapping, std::string& why);
