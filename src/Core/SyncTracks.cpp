/*
 * Finds, adds and removes tracks by name with a linear scan of a vector; adding or removing can
 * move tracks, invalidating earlier pointers and references.
 */
#include "Core/SyncTracks.h"

SyncTrack* SyncTracks::Find(const std::string& name)
{
    for (SyncTrack& track : tracks)
        if (track.Name() == name)
            return &track;
    return nullptr;
}

const SyncTrack* SyncTracks::Find(const std::string& name) const
{
    return const_cast<SyncTracks*>(this)->Find(name);
}

SyncTrack& SyncTracks::FindOrAdd(const std::string& name)
{
    if (SyncTrack* track = Find(name))
        return *track;
    return tracks.emplace_back(name);
}

void SyncTracks::Remove(const std::string& name)
{
    std::erase_if(tracks, [&](const SyncTrack& track) { return track.Name() == name; });
}
