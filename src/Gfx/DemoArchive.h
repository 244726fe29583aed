// The demo archive: demo.qdb read whole into one block, and the named reads
// of the files in it. See DemoArchive.cpp for the format.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ArchiveEntry {
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // points into the archive's block
};

class DemoArchive {
public:
    // Reads the archive file at path; false (and an empty archive) when it
    // cannot be read or its table runs past the end of the file.
    bool Load(const std::string& path);

    // The entry named exactly name, or null.
    const ArchiveEntry* Find(const std::string& name) const;

    const std::vector<ArchiveEntry>& Entries() const { return entries; }

private:
    std::vector<uint8_t> block;
    std::vector<ArchiveEntry> entries;
    std::map<std::string, const ArchiveEntry*> index;
};

// Releases the current archive and loads path (default "demo.qdb" in the
// working directory) as the process-wide archive. True when it was read.
bool OpenDemoArchive(const std::string& path = "demo.qdb");

// The process-wide archive; null before the first OpenDemoArchive.
DemoArchive* CurrentDemoArchive();

// One read of a named file from the process-wide archive. data is borrowed
// from the archive and is followed by a 0 byte; it stays valid until the
// next OpenDemoArchive.
struct ResourceFile {
    explicit ResourceFile(const std::string& name);

    bool ok = false;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
