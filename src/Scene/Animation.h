// Keyframe animation of a scene: the tracks of a _mrz.anim file, sampling
// a track at a time, and Animate, which poses a scene graph (and skins its
// meshes) at a scene time. The set is read once and read-only afterwards.
#pragma once

#include "Core/Matrix4.h"
#include "Scene/SceneGraph.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct ResourceFile;

namespace Aster {

// Laid out as a 68-byte key of the file.
struct AnimationKey {
    Matrix4 matrix;  // the node's local matrix
    float value = 1.0f;  // visibility (> 0.5 shows) or camera fov in degrees
};
static_assert(sizeof(AnimationKey) == 68);

struct AnimationTrack {
    std::string name;  // the node it drives
    std::vector<AnimationKey> keys;  // key k is at time k / frameRate
    double frameRate = 0;
};

class AnimationSet {
public:
    // Indexes the tracks by name; of two tracks with one name the later wins.
    explicit AnimationSet(std::vector<AnimationTrack> tracks);

    const std::vector<AnimationTrack>& Tracks() const { return tracks; }

    // The track driving the node called name, or null.
    const AnimationTrack* Find(const std::string& name) const;

private:
    std::vector<AnimationTrack> tracks;  // file order
    std::map<std::string, const AnimationTrack*> index;
};

// The set in a _mrz.anim file, or null: "Invalid header" for a wrong magic,
// the offset of the part that runs past the end for truncated data.
std::unique_ptr<AnimationSet> ReadAnimationSet(std::span<const uint8_t> bytes);

// The same for a file read from the archive; null without a message when it
// could not be read.
std::unique_ptr<AnimationSet> ReadAnimationSet(const ResourceFile& file);

// The track's key at time seconds: a blend of the two keys around it,
// clamped to the first and last key (no looping). A track of one key holds
// that key. False for a track without keys, which leaves key untouched.
bool SampleTrack(const AnimationTrack& track, double time, AnimationKey& key);

// Poses the subtree below node at time seconds: a container's children
// first, then its own track; transforms and joints take the sampled matrix
// and visibility, cameras the sampled fov; skinned meshes are skinned when
// the walk reaches them. Nodes without a track keep their values.
void Animate(const AnimationSet& set, double time, SceneGraph::Node* node);

}  // namespace Aster
