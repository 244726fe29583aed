/*
 * Warns, without failing the conversion, when the converted model's bounds fall outside the
 * player's fixed depth range. With an orbit camera it checks the orbit's nearest and farthest
 * points; otherwise it checks only whether the model's size could fit in front of any camera.
 */
#include "DepthRange.h"

#include "Report.h"
#include "Scene/Projection.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Mrzconv {
namespace {

using Aster::kFarPlane;
using Aster::kNearPlane;

std::string Units(float value)
{
    // %g keeps numbers in the messages short, so 0.1 prints as 0.1 rather than 0.100000.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* const kRange = "the player draws only what lies 0.1 to 150 units in front of the camera";

// The bounding sphere stands for the model: the camera circles its centre,
// so every point stays between distance - radius and distance + radius.
void CheckOrbit(const Bounds& bounds, const OrbitCamera& orbit)
{
    // R and H are multiples of the radius, so the camera's distance is the radius times their
    // hypotenuse. With radius 2, R 3 and H 4 the camera is 10 units away, points lie 8 to 12 units
    // away, and no warning is given.
    const float distance = bounds.radius * std::hypot(orbit.distance, orbit.height);
    const float nearest = distance - bounds.radius, farthest = distance + bounds.radius;
    if (nearest >= kNearPlane && farthest <= kFarPlane)
        return;
    ReportWarning("--add-camera circles " + Units(distance) + " units from the centre of a model " +
                  Units(bounds.radius) + " units in radius, so parts of it lie " + Units(nearest) + " to " +
                  Units(farthest) + " units away; " + kRange + " (change R and H, or scale the model with --fit)");
}

void CheckSize(const Bounds& bounds)
{
    // A diameter of 160 (radius 80) exceeds the 149.9 units between the two planes.
    const float across = 2 * bounds.radius;
    if (across > kFarPlane - kNearPlane)
        ReportWarning("the model is " + Units(across) + " units across; " + kRange +
                      ", so no camera shows it whole (scale it with --fit)");
    else if (across < kNearPlane)
        ReportWarning("the model is only " + Units(across) + " units across; " + kRange +
                      ", so a camera near enough to show it large cuts it (scale it with --fit)");
}

}  // namespace

void WarnOutsideDepthRange(const ConvertedScene& scene, const OrbitCamera& orbit)
{
    if (scene.bounds.radius <= 0)
        return;  // nothing drawn
    if (orbit.enabled)
        CheckOrbit(scene.bounds, orbit);
    else
        CheckSize(scene.bounds);
}

}  // namespace Mrzconv
