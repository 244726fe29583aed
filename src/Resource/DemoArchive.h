// The demo archive: demo.qdb mapped whole (or bytes handed over), and the
// named reads of the files in it. See DemoArchive.cpp for the format; ArchiveWriter
// writes it.
#pragma once

#include "Platform/FileBytes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
    std::string_view name;          // points into the archive's bytes
    uint32_t size = 0;
    const uint8_t* data = nullptr;  // points into the archive's bytes; data[size] is 0
};

// A demo's context owns its archive; the loaders read through it.
class DemoArchive {
public:
    DemoArchive() = default;
    // Entries point into the bytes, which a move keeps where they are.
    DemoArchive(DemoArchive&&) = default;
    DemoArchive& operator=(DemoArchive&&) = default;
    DemoArchive(const DemoArchive&) = delete;
    DemoArchive& operator=(const DemoArchive&) = delete;

    // Reads the archive file at path, mapped (FileMapping). False, and an
    // empty archive, when the file cannot be read (quietly) or is damaged
    // (one error line).
    bool Load(const std::string& path);
    // The same without a log line: Problem() then says what went wrong.
    bool Read(const std::string& path);
    // Why the last Load, Read or LoadBytes failed, as one line naming the
    // file; empty after a success.
    const std::string& Problem() const { return problem; }

    // Takes bytes as the archive's own; fileName only names it in the
    // error line. False, and an empty archive, when the table or the data
    // run past the end of the bytes.
    bool LoadBytes(std::vector<uint8_t> bytes, const std::string& fileName);

    // Empties the archive and hands back the bytes LoadBytes took (none for
    // a mapped file), for another archive to be laid out in.
    std::vector<uint8_t> TakeBlock();

    // The entry named exactly name (the last one of that name), or null.
    const ArchiveEntry* Find(const std::string& name) const;

    // Every entry in file order, duplicates included.
    const std::vector<ArchiveEntry>& Entries() const { return entries; }

private:
    void Clear();
    bool ReadMapped(const std::string& path, bool& damaged);
    bool ParseTable(const std::string& fileName);

    std::vector<uint8_t> block;  // the bytes handed to LoadBytes
    FileMapping mapping;         // the file Load or Read mapped
    std::span<const uint8_t> bytes;  // block's or mapping's
    std::vector<ArchiveEntry> entries;
    std::map<std::string, const ArchiveEntry*> index;
    std::string problem;
};

// The names of every entry in file order, for the hints of a name that
// is not there.
std::vector<std::string> ArchiveNames(const DemoArchive& archive);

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
