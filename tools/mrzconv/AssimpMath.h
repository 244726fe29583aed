// Bridges between assimp's math types and the player's, and the pose of a
// node at a time as assimp's own keys give it.
#pragma once

#include "Core/Matrix4.h"

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <assimp/scene.h>

namespace Mrzconv {

// assimp stores rows (a1..a4 is the first row); Matrix4 stores columns.
Matrix4 ToMatrix4(const aiMatrix4x4& m);

// The node's local matrix at time ticks of its channel: positions and
// scales blended linearly, rotations spherically, clamped to the first and
// last key, composed as translation * rotation * scale. A part without
// keys keeps its value in rest, the node's own matrix.
aiMatrix4x4 ChannelMatrixAt(const aiNodeAnim& channel, double ticks, const aiMatrix4x4& rest);

// The channel of anim that drives the node called name, or null.
const aiNodeAnim* FindChannel(const aiAnimation& anim, const aiString& name);

// Ticks per second of a clip; assimp leaves 0 where the file says nothing.
double TicksPerSecond(const aiAnimation& anim);

// The time of the clip's last key, in ticks; a clip's stated duration may
// end before it.
double LastKeyTicks(const aiAnimation& anim);

// Clip length in seconds: to its stated end or its last key, whichever is
// later, as engines play it.
double ClipSeconds(const aiAnimation& anim);

}  // namespace Mrzconv
