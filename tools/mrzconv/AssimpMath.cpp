/*
 * Turns assimp's animation keys into a node's local matrix at a given time, and works out how long
 * a clip lasts. ValueAt finds the last key at or before the time with KeyBefore. It gets the
 * fraction toward the next key from BlendFactor and blends the two values with the Interpolated
 * overload for the key type. ChannelMatrixAt does this for position, scale and rotation
 * separately, using the rest matrix's parts where a channel has no keys. ClipSeconds uses
 * LastKeyTicks and TicksPerSecond.
 */
#include "AssimpMath.h"

#include <algorithm>

namespace Mrzconv {
namespace {

// Index of the last key at or before ticks (0 when ticks is before all).
template <class Key>
unsigned KeyBefore(const Key* keys, unsigned count, double ticks)
{
    unsigned i = 0;
    // A linear scan that expects keys sorted by time; for key times 0, 10, 20 and ticks 15 it
    // stops at i = 1.
    while (i + 1 < count && keys[i + 1].mTime <= ticks)
        ++i;
    return i;
}

template <class Key>
float BlendFactor(const Key* keys, unsigned count, unsigned i, double ticks)
{
    // Zero at the last key or before the first key holds the value there instead of extrapolating.
    if (i + 1 >= count || ticks <= keys[i].mTime)
        return 0.0f;
    double span = keys[i + 1].mTime - keys[i].mTime;
    // Keys at the same time give a zero span and fall back to the earlier key; keys at 10 and 20
    // with ticks 15 give 0.5.
    return span > 0 ? static_cast<float>((ticks - keys[i].mTime) / span) : 0.0f;
}

aiVector3D Interpolated(const aiVector3D& a, const aiVector3D& b, float f)
{
    return a + (b - a) * f;
}

aiQuaternion Interpolated(const aiQuaternion& a, const aiQuaternion& b, float f)
{
    aiQuaternion q;
    aiQuaternion::Interpolate(q, a, b, f);
    // Blending can leave the quaternion slightly off unit length, so it is normalized before it is
    // used in a matrix.
    return q.Normalize();
}

// The keys' value at ticks, held at the first and last key; fallback when
// there are no keys.
template <class Key, class Value>
Value ValueAt(const Key* keys, unsigned count, double ticks, const Value& fallback)
{
    if (count == 0)
        return fallback;
    unsigned i = KeyBefore(keys, count, ticks);
    float f = BlendFactor(keys, count, i, ticks);
    // A zero factor also covers i being the last key, so keys[i + 1] is never read past the end.
    if (f == 0.0f)
        return keys[i].mValue;
    return Interpolated(keys[i].mValue, keys[i + 1].mValue, f);
}

}  // namespace

Matrix4 ToMatrix4(const aiMatrix4x4& m)
{
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r[4 * col + row] = m[row][col];
    return r;
}

aiMatrix4x4 ChannelMatrixAt(const aiNodeAnim& channel, double ticks, const aiMatrix4x4& rest)
{
    aiVector3D restScaling, restPosition;
    aiQuaternion restRotation;
    // Split the rest matrix into parts so that a channel missing, say, scale keys keeps the node's
    // own scale.
    rest.Decompose(restScaling, restRotation, restPosition);
    aiVector3D position = ValueAt(channel.mPositionKeys, channel.mNumPositionKeys, ticks, restPosition);
    aiVector3D scaling = ValueAt(channel.mScalingKeys, channel.mNumScalingKeys, ticks, restScaling);
    aiQuaternion rotation = ValueAt(channel.mRotationKeys, channel.mNumRotationKeys, ticks, restRotation);
    return aiMatrix4x4(scaling, rotation, position);
}

const aiNodeAnim* FindChannel(const aiAnimation& anim, const aiString& name)
{
    for (unsigned i = 0; i < anim.mNumChannels; ++i)
        if (anim.mChannels[i]->mNodeName == name)
            return anim.mChannels[i];
    return nullptr;
}

double TicksPerSecond(const aiAnimation& anim)
{
    // A zero or negative rate falls back to 25 ticks per second.
    return anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : 25.0;
}

double LastKeyTicks(const aiAnimation& anim)
{
    double last = 0;
    for (unsigned c = 0; c < anim.mNumChannels; ++c) {
        const aiNodeAnim& ch = *anim.mChannels[c];
        if (ch.mNumPositionKeys)
            last = std::max(last, ch.mPositionKeys[ch.mNumPositionKeys - 1].mTime);
        if (ch.mNumRotationKeys)
            last = std::max(last, ch.mRotationKeys[ch.mNumRotationKeys - 1].mTime);
        if (ch.mNumScalingKeys)
            last = std::max(last, ch.mScalingKeys[ch.mNumScalingKeys - 1].mTime);
    }
    return last;
}

double ClipSeconds(const aiAnimation& anim)
{
    // A stated duration of 48 ticks, a last key at 50 and 25 ticks per second give 2 seconds.
    return std::max(anim.mDuration, LastKeyTicks(anim)) / TicksPerSecond(anim);
}

}  // namespace Mrzconv
