#include "AssimpMath.h"

#include <cstring>

namespace Mrzconv {
namespace {

// Index of the last key at or before ticks (0 when ticks is before all).
template <class Key>
unsigned KeyBefore(const Key* keys, unsigned count, double ticks)
{
    unsigned i = 0;
    while (i + 1 < count && keys[i + 1].mTime <= ticks)
        ++i;
    return i;
}

template <class Key>
float BlendFactor(const Key* keys, unsigned count, unsigned i, double ticks)
{
    if (i + 1 >= count || ticks <= keys[i].mTime)
        return 0.0f;
    double span = keys[i + 1].mTime - keys[i].mTime;
    return span > 0 ? static_cast<float>((ticks - keys[i].mTime) / span) : 0.0f;
}

aiVector3D VectorAt(const aiVectorKey* keys, unsigned count, double ticks, aiVector3D fallback)
{
    if (count == 0)
        return fallback;
    unsigned i = KeyBefore(keys, count, ticks);
    float f = BlendFactor(keys, count, i, ticks);
    if (f == 0.0f)
        return keys[i].mValue;
    return keys[i].mValue + (keys[i + 1].mValue - keys[i].mValue) * f;
}

aiQuaternion RotationAt(const aiQuatKey* keys, unsigned count, double ticks, aiQuaternion fallback)
{
    if (count == 0)
        return fallback;
    unsigned i = KeyBefore(keys, count, ticks);
    float f = BlendFactor(keys, count, i, ticks);
    if (f == 0.0f)
        return keys[i].mValue;
    aiQuaternion q;
    aiQuaternion::Interpolate(q, keys[i].mValue, keys[i + 1].mValue, f);
    return q.Normalize();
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
    rest.Decompose(restScaling, restRotation, restPosition);
    aiVector3D position = VectorAt(channel.mPositionKeys, channel.mNumPositionKeys, ticks, restPosition);
    aiVector3D scaling = VectorAt(channel.mScalingKeys, channel.mNumScalingKeys, ticks, restScaling);
    aiQuaternion rotation = RotationAt(channel.mRotationKeys, channel.mNumRotationKeys, ticks, restRotation);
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
    return anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : 25.0;
}

double ClipSeconds(const aiAnimation& anim)
{
    return anim.mDuration / TicksPerSecond(anim);
}

}  // namespace Mrzconv
