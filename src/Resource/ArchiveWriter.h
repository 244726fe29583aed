// Builds demo archives, the format DemoArchive reads: for qdbpack and for
// tests that need a fixture archive. Entries keep the given order; names use
// "\" between folders, as the player asks for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// (name, bytes) pairs. Bytes may hold any value, 0 included.
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

// The archive's bytes. False, with one error line, when an entry cannot be
// stored: a name holding a 0 byte, data of 4 GiB or more, or more than
// 2^31 - 1 entries.
bool BuildDemoArchive(const ArchiveEntries& entries, std::string& bytes);

// One entry of an archive laid out before its data is at hand.
struct ArchiveSlot {
    std::string name;
    uint64_t size = 0;  // of its data
};

// Lays out the archive of slots in bytes, one allocation: the header and
// the table written, each entry's data left (zeroed) for the caller at its
// offset, followed by its 0 byte, so a folder's files can be read straight
// into place. False, with one error line, as BuildDemoArchive.
bool LayOutDemoArchive(const std::vector<ArchiveSlot>& slots, std::vector<uint8_t>& bytes,
                       std::vector<size_t>& offsets);

// Writes an archive's bytes to path through a temporary file in the same
// folder that replaces path only once it is complete. False, with one error
// line, and path untouched, when writing fails or a signal stops it.
bool WriteArchiveFile(const std::string& path, const uint8_t* bytes, size_t size);

// Builds the archive and writes it to path through a temporary file in the
// same folder that replaces path only once it is complete. False, with one
// error line, and path untouched, when building or writing fails.
bool WriteDemoArchive(const std::string& path, const ArchiveEntries& entries);
