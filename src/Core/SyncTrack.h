// A sync track: a named list of keys (row, value, interpolation) that gives
// a value for any row of the beat grid. Before the first key the track holds
// the first key's value, after the last key the last key's value; between
// key k and k+1, k being the last key at or before floor(row), the
// interpolation of k shapes the way to k+1. A track without keys is 0.
//
// Rows come from SyncTempo; reading and writing track files is left to
// Resource, and where the values go (uniforms) to Demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SyncInterpolation : uint8_t { Step = 0, Linear = 1, Smooth = 2, Ramp = 3 };
constexpr int kSyncInterpolations = 4;

// The interpolation's short name, for the track view and error lines.
const char* SyncInterpolationName(SyncInterpolation interpolation);

struct SyncKey {
    int row = 0;  // >= 0
    float value = 0;
    SyncInterpolation interpolation = SyncInterpolation::Step;
};

class SyncTrack {
public:
    explicit SyncTrack(std::string name) : name(std::move(name)) {}

    const std::string& Name() const { return name; }
    // Sorted by row, one key per row.
    const std::vector<SyncKey>& Keys() const { return keys; }

    // Sets the key at key.row, replacing one already there.
    void SetKey(const SyncKey& key);
    // False when no key lies at row.
    bool DeleteKey(int row);
    void Clear() { keys.clear(); hint = 0; }
    // The key at row, or null.
    const SyncKey* KeyAt(int row) const;

    // The value at row (fractional rows interpolate). Remembers where it
    // found row, so rows that advance steadily cost no search; any row
    // works at any time. Allocates nothing.
    float ValueAt(double row);

private:
    // The index of the last key at or before row, or -1 before the first.
    int KeyBefore(int row);

    std::string name;
    std::vector<SyncKey> keys;
    size_t hint = 0;  // where the last ValueAt found its key
};
