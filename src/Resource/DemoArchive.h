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

// A demo's context owns its archive; the loaders read through it.
class DemoArchive {
public:
    DemoArchive() = default;
    // Entries point into the block, which a move keeps where it is.
    DemoArchive(DemoArchive&&) = default;
    DemoArchive& operator=(DemoArchive&&) = default;
    DemoArchive(const DemoArchive&) = delete;
    DemoArchive& operator=(const DemoArchive&) = delete;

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

// One read of a named file from a demo's archive. data is borrowed from the
// archive and is followed by a 0 byte; it stays valid until the archive is
// loaded again. An absent name or an empty entry fails the read with
// "Failed load from QDB : <name>" on the error log.
struct ResourceFile {
    ResourceFile(const DemoArchive& archive, const std::string& name);

    bool ok = false;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
