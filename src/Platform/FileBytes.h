// Reading a whole file that a demo or a user handed over, and writing one
// whole. A name may lead to a FIFO, a device or a socket (a link does not
// show which until it is opened), so the file is opened without blocking
// and the opened descriptor, not the name, must be a regular file. Reads and
// writes go in pieces that Ctrl-C or SIGTERM stops at once.
#pragma once

#include <cstddef>
#include <cstdint>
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
