// The camera matrices of a scene update: a look-at view and the fixed
// perspective (near 0.1, far 150) the player's shaders expect. Rounding
// follows the player's reference arithmetic, so results match it bit for bit.
#pragma once

#include "Core/Matrix4.h"

namespace Aster {

// Near and far planes of every scene projection.
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 150.0f;

// View matrix of an eye at eye looking at target with up as its up
// direction (w of all three is ignored).
Matrix4 LookAt(const Vector4& eye, const Vector4& target, const Vector4& up);

// Perspective of fovDegrees vertically over a viewport of the given aspect
// (width / height).
Matrix4 PerspectiveProjection(float fovDegrees, float aspect);

// fovDegrees in radians, as "vparam" carries it.
float FovRadians(float fovDegrees);

}  // namespace Aster
