// The demo archive: demo.qdb read whole into one block, and the named reads
// of the files in it. See DemoArchive.cpp for the format; ArchiveWriter
// writes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
    std::string_view name;          // points into the archive's block
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // points into the archive's block; data[size] is 0
};

class DemoArchive {
public:
    // Reads the archive file at path. False, and an empty archive, when the
    // file cannot be read (quietly) or is damaged (one error line).
    bool Load(const std::string& path);
    // The same without a log line: Problem() then says what went wrong.
    bool Read(const std::string& path);
    // Why the last Load, Read or LoadBytes failed, as one line naming the
    // file; empty after a success.
    const std::string& Problem() const { return problem; }

    // Takes bytes as the archive's block; fileName only names it in the
    // error line. False, and an empty archive, when the table or the data
    // run past the end of the bytes.
    bool LoadBytes(std::vector<uint8_t> bytes, const std::string& fileName);

    // The entry named exactly name (the last one of that name), or null.
    const ArchiveEntry* Find(const std::string& name) const;

    // Every entry in file order, duplicates included.
    const std::vector<ArchiveEntry>& Entries() const { return entries; }

private:
    void Clear();
    bool Unreadable(const std::string& path);
    bool ReadBytes(std::vector<uint8_t> bytes, const std::string& fileName);
    bool ParseTable(const std::string& fileName);

    std::vector<uint8_t> block;
    std::vector<ArchiveEntry> entries;
    std::map<std::string, const ArchiveEntry*> index;
    std::string problem;
};

// Releases the current archive and loads path (default "demo.qdb" in the
// working directory) as the process-wide archive. True when it was read.
bool OpenDemoArchive(const std::string& path = "demo.qdb");

// The same with the archive's bytes in memory; name only names it in the
// error line.
bool OpenDemoArchiveBytes(std::vector<uint8_t> bytes, const std::string& name);

// The process-wide archive; null before the first OpenDemoArchive.
DemoArchive* CurrentDemoArchive();

// One read of a named file from the process-wide archive. data is borrowed
// from the archive and is followed by a 0 byte; it stays valid until the
// next OpenDemoArchive. An absent name or an empty entry fails the read
// with "Failed load from QDB : <name>" on the error log.
struct ResourceFile {
    explicit ResourceFile(const std::string& name);

    bool ok = false;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
