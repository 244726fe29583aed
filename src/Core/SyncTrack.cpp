/*
 * Keeps a track's keys sorted by row, one per row, and found by binary search, and turns them into
 * a value for a fractional row. ValueAt clamps the row and asks KeyBefore for the governing key.
 * KeyBefore first tries the key found last time and the one after it. ValueAt then blends toward
 * the next key.
 */
#include "Core/SyncTrack.h"

#include <algorithm>
#include <cmath>

const char* SyncInterpolationName(SyncInterpolation interpolation)
{
    switch (interpolation) {
    case SyncInterpolation::Step: return "step";
    case SyncInterpolation::Linear: return "linear";
    case SyncInterpolation::Smooth: return "smooth";
    case SyncInterpolation::Ramp: return "ramp";
    }
    return "?";
}

static bool RowBefore(const SyncKey& key, int row) { return key.row < row; }

void SyncTrack::SetKey(const SyncKey& key)
{
    // lower_bound yields the first key not before key.row: either the key to replace or the place
    // that keeps the order.
    auto at = std::lower_bound(keys.begin(), keys.end(), key.row, RowBefore);
    if (at != keys.end() && at->row == key.row)
        *at = key;
    else
        keys.insert(at, key);
}

bool SyncTrack::DeleteKey(int row)
{
    auto at = std::lower_bound(keys.begin(), keys.end(), row, RowBefore);
    if (at == keys.end() || at->row != row)
        return false;
    keys.erase(at);
    return true;
}

const SyncKey* SyncTrack::KeyAt(int row) const
{
    auto at = std::lower_bound(keys.begin(), keys.end(), row, RowBefore);
    return at != keys.end() && at->row == row ? &*at : nullptr;
}

int SyncTrack::KeyBefore(int row)
{
    size_t n = keys.size();
    // A deletion can leave hint past the end of keys.
    if (hint >= n)
        hint = 0;
    // The common case: the same key as last time, or the next one.
    for (size_t i = hint; i < n && i < hint + 2; ++i) {
        if (keys[i].row <= row && (i + 1 == n || keys[i + 1].row > row)) {
            hint = i;
            return int(i);
        }
    }
    auto after = std::upper_bound(keys.begin(), keys.end(), row,
                                  [](int r, const SyncKey& key) { return r < key.row; });
    // upper_bound finds the first key after row; the key before it is the answer, and there is
    // none when that first key is keys[0].
    if (after == keys.begin())
        return -1;
    hint = size_t(after - keys.begin()) - 1;
    return int(hint);
}

float SyncTrack::ValueAt(double row)
{
    if (keys.empty())
        return 0;
    double floorRow = std::floor(row);
    // Rows past what an int holds sit after the last key anyway.
    int whole = floorRow >= double(keys.back().row) ? keys.back().row
                : !(floorRow >= 0)                  ? -1  // NaN too
                                                    : int(floorRow);
    int k = KeyBefore(whole);
    if (k < 0)
        return keys.front().value;
    const SyncKey& from = keys[size_t(k)];
    if (size_t(k) + 1 == keys.size() || from.interpolation == SyncInterpolation::Step)
        return from.value;
    const SyncKey& to = keys[size_t(k) + 1];
    // t uses the fractional row. From row 8 (value 0) to row 16 (value 1), row 10 gives t 0.25, so
    // 0.25 linear, 0.15625 smooth and 0.0625 ramp.
    double t = (row - from.row) / double(to.row - from.row);
    switch (from.interpolation) {
    case SyncInterpolation::Smooth: t = t * t * (3 - 2 * t); break;
    case SyncInterpolation::Ramp: t = t * t; break;
    default: break;
    }
    return float(from.value + (double(to.value) - from.value) * t);
}
