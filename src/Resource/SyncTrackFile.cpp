/*
 * Maps track names to and from their .track file names, checks that such a name stays inside the
 * demo folder, and converts a track's keys to and from the binary key list. Reading a name decodes
 * the '-XX' escapes, then encodes the result again and accepts the name only if that gives back
 * the exact file name. Writing checks the name first, then serializes the track and replaces the
 * file.
 */
#include "Resource/SyncTrackFile.h"

#include "Core/ByteCursor.h"
#include "Core/ByteWriter.h"
#include "Platform/FileBytes.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

static bool KeptInTrackFileName(unsigned char c)
{
    // '/' is kept so a track name can place its file in a subfolder. '-' is not kept, because it
    // starts an escape.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '/';
}

std::string SyncTrackFileName(const std::string& base, const std::string& trackName)
{
    std::string name = base + "_";
    for (unsigned char c : trackName) {
        if (KeptInTrackFileName(c)) {
            name += char(c);
        } else {
            char hex[4];
            // "-%02X" gives three characters plus the terminator, which fit in `hex`. A space
            // becomes "-20" and a '-' becomes "-2D".
            std::snprintf(hex, sizeof hex, "-%02X", c);
            name += hex;
        }
    }
    return name + ".track";
}

static int HexDigit(char c)
{
    // Only upper-case hex digits are accepted, matching the %02X used to write them.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool SyncTrackNameOf(const std::string& base, const std::string& fileName, std::string& trackName)
{
    const std::string prefix = base + "_", suffix = ".track";
    // The name must be strictly longer than prefix plus suffix, so the file of an empty track
    // name, such as "sync_.track", is never recognized.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::string name;
    for (size_t i = prefix.size(); i < fileName.size() - suffix.size(); ++i) {
        if (fileName[i] != '-') {
            name += fileName[i];
            continue;
        }
        const int high = i + 2 < fileName.size() ? HexDigit(fileName[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(fileName[i + 2]) : -1;
        // A '-' that is not followed by two hex digits makes the name invalid.
        if (low < 0)
            return false;
        name += char(high * 16 + low);
        i += 2;
    }
    // Only the editor's own spelling of a name counts.
    if (SyncTrackFileName(base, name) != fileName)
        return false;
    trackName = std::move(name);
    return true;
}

bool SyncTrackFileNameStaysInside(const std::string& fileName)
{
    // The name is split at each '/'. An empty part catches a leading or trailing '/', "//" and an
    // empty name, so "a//b" and "/a" both fail.
    size_t start = 0;
    while (true) {
        size_t slash = fileName.find('/', start);
        std::string part = fileName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool ReadSyncTrackFile(std::span<const uint8_t> bytes, SyncTrack& track, std::string& error)
{
    // Each key takes 9 bytes: an int32 row, a float32 value and a uint8 interpolation.
    constexpr uint64_t kKeyBytes = 4 + 4 + 1;
    Aster::ByteCursor cursor(bytes);
    int32_t count = 0;
    // The check asks whether the count's keys of 9 bytes fit in what remains, so the per-key reads
    // below go unchecked.
    if (!cursor.Read(count) || count < 0 || !cursor.Fits(uint64_t(count), kKeyBytes)) {
        error = "its key count " + std::to_string(count) + " runs past the file's " +
                std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // Keys are gathered into a separate track with the same name, so a bad key returns before the
    // caller's track changes.
    SyncTrack read(track.Name());
    for (int32_t i = 0; i < count; ++i) {
        int32_t row = 0;
        float value = 0;
        uint8_t interpolation = 0;
        cursor.Read(row);
        cursor.Read(value);
        cursor.Read(interpolation);
        const char* wrong = row < 0                                   ? "has a negative row"
                            : !std::isfinite(value)                   ? "has a value that is not a finite number"
                            : interpolation >= kSyncInterpolations   ? "has an interpolation past 3"
                                                                      : nullptr;
        if (wrong) {
            error = "key " + std::to_string(i) + " (row " + std::to_string(row) + ") " + wrong;
            return false;
        }
        read.SetKey({row, value, SyncInterpolation(interpolation)});
    }
    track = std::move(read);
    return true;
}

std::vector<uint8_t> SyncTrackFileBytes(const SyncTrack& track)
{
    Aster::ByteWriter writer;
    // The count and rows are written as int32 and the interpolation as one byte, the layout
    // ReadSyncTrackFile reads.
    writer.Put(int32_t(track.Keys().size()));
    for (const SyncKey& key : track.Keys()) {
        writer.Put(int32_t(key.row));
        writer.Put(key.value);
        writer.Put(uint8_t(key.interpolation));
    }
    return writer.Bytes();
}

bool WriteSyncTrackFile(const std::string& folder, const std::string& fileName, const SyncTrack& track,
                        std::string& why)
{
    // The name is checked before anything is serialized or written.
    if (!SyncTrackFileNameStaysInside(fileName)) {
        why = "its file " + fileName + " would lie outside the demo folder";
        return false;
    }
    const std::vector<uint8_t> bytes = SyncTrackFileBytes(track);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    std::string error;
    if (WriteFileReplacing(path, bytes.data(), bytes.size(), error))
        return true;
    why = "cannot write " + path + ": " + error;
    return false;
}
