// Builds demo archives, the format DemoArchive reads: for qdbpack and for
// tests that need a fixture archive. Entries keep the given order; names use
// "\" between folders, as the player asks for them.
#pragma once

#include <string>
#include <utility>
#include <vector>

// (name, bytes) pairs. Bytes may hold any value, 0 included.
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

// The archive's bytes. False, with one error line, when an entry cannot be
// stored: a name holding a 0 byte, data of 4 GiB or more, or more than
// 2^31 - 1 entries.
bool BuildDemoArchive(const ArchiveEntries& entries, std::string& bytes);

// Builds the archive and writes it to path through a temporary file in the
// same folder that replaces path only once it is complete. False, with one
// error line, and path untouched, when building or writing fails.
bool WriteDemoArchive(const std::string& path, const ArchiveEntries& entries);
