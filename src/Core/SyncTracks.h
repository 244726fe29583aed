// The sync tracks of a demo, in the order they were added (an editor link
// numbers them that way too).
#pragma once

#include "Core/SyncTrack.h"

#include <string>
#include <vector>

class SyncTracks {
public:
    size_t Count() const { return tracks.size(); }
    SyncTrack& operator[](size_t i) { return tracks[i]; }
    const SyncTrack& operator[](size_t i) const { return tracks[i]; }
    std::vector<SyncTrack>::iterator begin() { return tracks.begin(); }
    std::vector<SyncTrack>::iterator end() { return tracks.end(); }
    std::vector<SyncTrack>::const_iterator begin() const { return tracks.begin(); }
    std::vector<SyncTrack>::const_iterator end() const { return tracks.end(); }

    // The track named name, or null.
    SyncTrack* Find(const std::string& name);
    const SyncTrack* Find(const std::string& name) const;
    // The track named name, added without keys when missing.
    SyncTrack& FindOrAdd(const std::string& name);
    // Removes the track named name, if any; the tracks after it move up.
    void Remove(const std::string& name);
    void Clear() { tracks.clear(); }

private:
    std::vector<SyncTrack> tracks;
};
