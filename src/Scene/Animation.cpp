#include "Scene/Animation.h"

#include "Resource/DemoArchive.h"
#include "Platform/Log.h"
#include "Core/ByteCursor.h"
#include "Scene/Skinning.h"

#include <algorithm>
#include <cstring>

namespace Aster {

using namespace SceneGraph;

AnimationSet::AnimationSet(std::vector<AnimationTrack> tracksInFileOrder) : tracks(std::move(tracksInFileOrder))
{
    for (const AnimationTrack& track : tracks)
        index[track.name] = &track;
}

const AnimationTrack* AnimationSet::Find(const std::string& name) const
{
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

namespace {

constexpr uint8_t AnimMagic[3] = {'A', 'N', 'M'};
constexpr size_t MatrixOnlyKeySize = 64;

void LogBroken(const char* what, size_t offset)
{
    LogError("Broken animation: the %s at offset %zu runs past the end of the data.", what, offset);
}

// One track: name, uint32 key count, the keys (64 bytes each for format 0,
// else 68 with the value).
bool ReadTrack(ByteCursor& cursor, uint8_t keyFormat, AnimationTrack& track)
{
    uint32_t keyCount = 0;
    const size_t keySize = keyFormat == 0 ? MatrixOnlyKeySize : sizeof(AnimationKey);
    if (!cursor.ReadString(track.name) || !cursor.Read(keyCount) || !cursor.Fits(keyCount, keySize))
        return false;
    track.keys.resize(keyCount);
    if (keyFormat != 0)
        return cursor.ReadBytes(track.keys.data(), keyCount * keySize);
    for (AnimationKey& key : track.keys)
        cursor.Read(key.matrix);  // fits: checked above
    return true;
}

}  // namespace

std::unique_ptr<AnimationSet> ReadAnimationSet(std::span<const uint8_t> bytes)
{
    ByteCursor cursor(bytes);
    uint8_t magic[3];
    if (!cursor.ReadBytes(magic, 3) || std::memcmp(magic, AnimMagic, 3) != 0) {
        LogError("Invalid header");
        return nullptr;
    }
    uint8_t keyFormat = 0;
    int32_t frameRate = 0;
    int32_t trackCount = 0;
    if (!cursor.Read(keyFormat) || !cursor.Read(frameRate) || !cursor.Read(trackCount)) {
        LogBroken("header", 0);
        return nullptr;
    }
    const uint32_t count = trackCount > 0 ? static_cast<uint32_t>(trackCount) : 0;
    if (!cursor.Fits(count, 1 + sizeof(uint32_t))) {  // an empty name and a key count at least
        LogBroken("track list", cursor.Offset());
        return nullptr;
    }
    std::vector<AnimationTrack> tracks(count);
    for (AnimationTrack& track : tracks) {
        const size_t start = cursor.Offset();
        if (!ReadTrack(cursor, keyFormat, track)) {
            LogBroken("track", start);
            return nullptr;
        }
        track.frameRate = frameRate;
    }
    return std::make_unique<AnimationSet>(std::move(tracks));
}

std::unique_ptr<AnimationSet> ReadAnimationSet(const ResourceFile& file)
{
    if (!file.ok)
        return nullptr;
    return ReadAnimationSet(std::span<const uint8_t>(file.data, file.size));
}

namespace {

// r = a + (b - a) * frac: the difference in single precision, the product
// and sum in double, the result rounded to single.
float Blend(float a, float b, double frac)
{
    const float difference = b - a;
    return static_cast<float>(a + difference * frac);
}

}  // namespace

// The blend converts every element to double and back; with AVX that takes
// half the instructions, so x86-64 machines that have it get a build of
// their own.
#ifdef __x86_64__
__attribute__((target_clones("avx", "default")))
#endif
bool SampleTrack(const AnimationTrack& track, double time, AnimationKey& key)
{
    const size_t n = track.keys.size();
    if (n < 2) {
        if (n == 1)
            key = track.keys[0];
        return n == 1;
    }
    // The key index is the floor of t rounded to single precision; the
    // fraction comes from the unrounded t.
    const double t = track.frameRate * time;
    const float rounded = static_cast<float>(t);
    size_t first = 0;
    size_t next = 0;
    double frac = 0.0;
    if (rounded >= static_cast<double>(n - 1)) {
        first = n - 2;
        next = n - 1;
        frac = 1.0;
    } else if (rounded >= 0) {  // false for negative times and NaN: the first key
        first = static_cast<size_t>(rounded);  // truncation is the floor here
        next = first + 1;
        frac = t - static_cast<double>(first);
    }
    const AnimationKey& a = track.keys[first];
    const AnimationKey& b = track.keys[next];
    // Playback moves forward: fetch the key after next while this one is
    // blended, so the coming frames find it in the cache.
    const AnimationKey& coming = track.keys[std::min(next + 1, n - 1)];
    __builtin_prefetch(&coming);
    __builtin_prefetch(reinterpret_cast<const char*>(&coming + 1) - 1);
    for (int i = 0; i < 16; ++i)
        key.matrix[i] = Blend(a.matrix[i], b.matrix[i], frac);
    key.value = Blend(a.value, b.value, frac);
    return true;
}

namespace {

void ApplyTrack(const AnimationSet& set, double time, Node& node)
{
    const AnimationTrack* track = set.Find(node.name);
    AnimationKey key;
    if (!track || !SampleTrack(*track, time, key))
        return;
    if (node.IsTransform()) {
        static_cast<Transform&>(node).local = key.matrix;
        node.visible = key.value > 0.5f;
    } else if (node.type == NodeType::Camera) {
        static_cast<Camera&>(node).fov = key.value;
    }
}

}  // namespace

void Animate(const AnimationSet& set, double time, Node* node)
{
    if (!node)
        return;
    switch (node->type) {
    case NodeType::Group:  // a track naming a group has nothing to drive
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            Animate(set, time, child.get());
        break;
    case NodeType::Transform:
    case NodeType::Joint:
        // Children first: a skinned mesh below sees this node's previous pose.
        for (const Ref<Node>& child : static_cast<Group*>(node)->children)
            Animate(set, time, child.get());
        ApplyTrack(set, time, *node);
        break;
    case NodeType::Camera:
        ApplyTrack(set, time, *node);
        break;
    case NodeType::GeometryCache:
        SkinMesh(*static_cast<GeometryCache*>(node));
        break;
    default:
        break;
    }
}

}  // namespace Aster
