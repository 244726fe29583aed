// The field of view a CAM record holds for a vertical angle.
#pragma once

namespace Mrzconv {

// The player turns a CAM record's fov into the vertical angle fov *
// height / width; demos play at 16:9, so that is the aspect assumed.
constexpr float PlayerAspect = 16.0f / 9.0f;

// CAM fov in degrees for a vertical angle in radians.
float PlayerFov(float verticalRadians);

}  // namespace Mrzconv
