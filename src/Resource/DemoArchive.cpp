// Format of demo.qdb, all integers little-endian, nothing padded:
//
//   offset 0   4 bytes   not read (the writer puts "QDB\0" there)
//   offset 4   int32     entry count N
//   offset 8             N headers: uint32 size, then the name and its 0 byte
//                        N data blocks in header order: size bytes, then one 0 byte
//
// No offsets are stored; anything after the last block is ignored. The table
// is checked against the block's end before anything points into it, so a
// damaged or hostile file gives an empty archive, never a read outside it.
#include "Resource/DemoArchive.h"

#include "Core/ByteCursor.h"
#include "Core/PrintableText.h"
#include "Platform/Log.h"

#include <cstdio>

namespace {

// Smallest room one entry takes: its size field, the name's 0 byte and the
// data's 0 byte.
constexpr uint64_t kMinimumEntryBytes = 6;

}  // namespace

void DemoArchive::Clear()
{
    index.clear();
    entries.clear();
    bytes = {};
    block.clear();
    block.shrink_to_fit();
    mapping = FileMapping();
}

bool DemoArchive::Load(const std::string& path)
{
    bool damaged = false;
    const bool read = ReadMapped(path, damaged);
    if (damaged)
        LogError("%s", problem.c_str());
    return read;
}

bool DemoArchive::Read(const std::string& path)
{
    bool damaged = false;
    return ReadMapped(path, damaged);
}

bool DemoArchive::ReadMapped(const std::string& path, bool& damaged)
{
    Clear();  // the old mapping goes before the new one is made
    std::string why;
    if (!MapFileBytes(path, mapping, why)) {
        problem = "cannot read the demo archive " + Aster::Printable(path);
        return false;
    }
    bytes = mapping.Bytes();
    damaged = !ParseTable(path);
    if (damaged)
        Clear();
    return !damaged;
}

bool DemoArchive::LoadBytes(std::vector<uint8_t> given, const std::string& fileName)
{
    Clear();
    block = std::move(given);
    bytes = block;
    if (ParseTable(fileName))
        return true;
    Clear();
    LogError("%s", problem.c_str());
    return false;
}

std::vector<uint8_t> DemoArchive::TakeBlock()
{
    std::vector<uint8_t> taken = std::move(block);
    Clear();
    return taken;
}

bool DemoArchive::ParseTable(const std::string& fileName)
{
    problem.clear();
    Aster::ByteCursor cursor(bytes);
    auto damaged = [&](const char* what) {
        char text[64];
        snprintf(text, sizeof text, " at offset %zu", cursor.Offset());
        problem = "Damaged demo archive " + Aster::Printable(fileName) + ": " + what + text;
        return false;
    };
    uint32_t rawCount = 0;
    if (!cursor.Skip(4) || !cursor.Read(rawCount))
        return damaged("the header is cut short");
    int32_t count = int32_t(rawCount);
    if (count <= 0)
        return true;  // an empty archive
    if (uint64_t(count) * kMinimumEntryBytes > cursor.Remaining())
        return damaged("the entry count runs past the end of the file");

    entries.resize(size_t(count));
    for (ArchiveEntry& entry : entries) {
        if (!cursor.Read(entry.size))
            return damaged("an entry size runs past the end of the file");
        if (!cursor.ReadString(entry.name))
            return damaged("an entry name runs past the end of the file");
    }
    for (ArchiveEntry& entry : entries) {
        if (uint64_t(entry.size) >= cursor.Remaining())
            return damaged("entry data runs past the end of the file");
        entry.data = cursor.Here();
        if (entry.data[entry.size] != 0)
            return damaged("entry data is not followed by a 0 byte");
        cursor.Skip(uint64_t(entry.size) + 1);
    }
    for (const ArchiveEntry& entry : entries)
        index.insert_or_assign(std::string(entry.name), &entry);  // the last one of a name wins
    return true;
}

const ArchiveEntry* DemoArchive::Find(const std::string& name) const
{
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

ResourceFile::ResourceFile(const DemoArchive& archive, const std::string& name)
{
    const ArchiveEntry* entry = archive.Find(name);
    if (!entry || entry->size == 0) {
        LogError("Failed load from QDB : %s", Aster::Printable(name).c_str());
        return;
    }
    ok = true;
    data = entry->data;
    size = entry->size;
}

std::vector<std::string> ArchiveNames(const DemoArchive& archive)
{
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : archive.Entries())
        names.emplace_back(entry.name);
    return names;
}
