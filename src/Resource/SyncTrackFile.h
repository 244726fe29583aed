// The binary file of one sync track, as the sync editor exports it:
// int32 key count, then per key int32 row, float32 value, uint8
// interpolation, little-endian. The file of track NAME in a demo whose
// sync document is BASE.rocket is BASE_NAME.track, NAME written with every
// byte other than a letter, a digit, '.', '_' or '/' as '-' and two
// upper-case hex digits.
#pragma once

#include "Core/SyncTrack.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// base: the document's name without ".rocket" ("sync" by default).
std::string SyncTrackFileName(const std::string& base, const std::string& trackName);

// The track whose file fileName is (fileName as SyncTrackFileName writes it
// for base); false for any other name.
bool SyncTrackNameOf(const std::string& base, const std::string& fileName, std::string& trackName);

// False when the file name would not stay inside the demo's folder (an
// empty, "." or ".." part, or a leading '/'): such tracks are never written.
bool SyncTrackFileNameStaysInside(const std::string& fileName);

// Reads the keys of a track file into track, replacing its keys. False, with
// error set to what is wrong and track untouched, for a key count past the
// file's size, an interpolation past 3, a value that is not finite or a
// negative row. Keys may come in any order; a repeated row keeps the last.
bool ReadSyncTrackFile(std::span<const uint8_t> bytes, SyncTrack& track, std::string& error);

std::vector<uint8_t> SyncTrackFileBytes(const SyncTrack& track);

// Writes track into folder/fileName (fileName relative, as SyncTrackFileName
// gives it) through a temporary file and a rename, so a folder watcher never
// reads half a track. False, with why set, when fileName would leave the
// folder or the write fails.
bool WriteSyncTrackFile(const std::string& folder, const std::string& fileName, const SyncTrack& track,
                        std::string& why);
