/*
 * Lays out and writes a demo archive: an 8-byte header (four tag bytes, then the entry count), a
 * table of each entry's size and NUL-terminated name, then each entry's data followed by a 0 byte.
 * LayOutDemoArchive sizes the whole buffer, fills in header and table, and returns where each
 * entry's data belongs. BuildDemoArchive copies the data to those offsets, and WriteDemoArchive
 * passes the result to WriteArchiveFile.
 */
#include "Resource/ArchiveWriter.h"

#include "Core/PrintableText.h"
#include "Platform/FileBytes.h"
#include "Platform/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Writes value least significant byte first and returns the byte after it; 0x01020304 becomes 04
// 03 02 01.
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
    // The table holds each size in 32 bits, so a larger entry stops the whole layout before any
    // byte is written.
    if (size > UINT32_MAX) {
        LogError("Cannot store archive entry %s: 4 GiB or more", Aster::Printable(name).c_str());
        return false;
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
        // Header, size field, name, its NUL, data, its trailing 0: one entry "a.txt" of 10 bytes
        // gives 8 + 4 + 5 + 1 + 10 + 1 = 29.
        size += 4 + slot.name.size() + 1 + size_t(slot.size) + 1;
    }
    // Room to spare: live development lays each archive out in the block of
    // the one before, and a save may make a file a little longer.
    if (bytes.capacity() < size) {
        // Clearing first means the reallocation has no old bytes to move.
        bytes.clear();
        bytes.reserve(size + size / 16);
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
    // Offsets follow slot order, which is the order of entries in BuildDemoArchive, so both are
    // indexed by the same i.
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
    std::string why;
    // On failure the reason from WriteFileReplacing goes into the log line.
    if (!WriteFileReplacing(path, bytes, size, why)) {
        LogError("Cannot write demo archive %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}
