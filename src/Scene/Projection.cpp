/*
 * Builds the camera matrices of a scene update: a look-at view from three points, and a
 * perspective whose depth terms are the two stored constants. Square roots and tangents are taken
 * in double and rounded to float, the same rounding the header promises.
 */
#include "Scene/Projection.h"

#include "Core/BitCast.h"

#include <cmath>
#include <cstdint>

namespace Aster {

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The length is a double square root rounded to float.
Vec3 Normalise(const Vec3& v)
{
    const float length = static_cast<float>(std::sqrt(static_cast<double>(Dot(v, v))));
    return {v.x / length, v.y / length, v.z / length};
}

Vec3 Xyz(const Vector4& v) { return {v.x, v.y, v.z}; }

// The perspective depth terms for near 0.1 and far 150, used as stored so
// that depth values match the reference exactly.
const float kDepthScale = Aster::BitCast<float>(uint32_t{0xBF802BB9});   // -1.0013343
const float kDepthOffset = Aster::BitCast<float>(uint32_t{0xBE4CEFC7});  // -0.20013343

}  // namespace

Matrix4 LookAt(const Vector4& eyePoint, const Vector4& target, const Vector4& up)
{
    const Vec3 eye = Xyz(eyePoint);
    // The camera looks down its negative z, so z points from the target back to the eye.
    const Vec3 z = Normalise(eye - Xyz(target));
    const Vec3 x = Normalise(Cross(Xyz(up), z));
    const Vec3 y = Normalise(Cross(z, x));
    Matrix4 view;
    const Vec3 axes[3] = {x, y, z};
    // Row r of the rotation holds axis r, since element 4 * column + row is written. Translation
    // is -dot(axis, eye), which moves the eye to the origin; unwritten elements keep Matrix4's
    // default.
    for (int row = 0; row < 3; ++row) {
        view[row] = axes[row].x;
        view[4 + row] = axes[row].y;
        view[8 + row] = axes[row].z;
        view[12 + row] = -Dot(axes[row], eye);
    }
    return view;
}

Matrix4 PerspectiveProjection(float fovDegrees, float aspect)
{
    // Degrees to radians, halved: 90 degrees gives about 0.785, and f = 1 / tan of that is 1.
    const float halfAngle = fovDegrees * 0.017453292f * 0.5f;
    const float f = 1.0f / static_cast<float>(std::tan(static_cast<double>(halfAngle)));
    Matrix4 proj;
    for (float& element : proj.m)
        element = 0.0f;
    // With aspect 4/3 and f = 1 this is 0.75.
    proj[0] = f / aspect;
    proj[5] = f;
    proj[10] = kDepthScale;
    // This puts -z into w, giving the perspective divide.
    proj[11] = -1.0f;
    proj[14] = kDepthOffset;
    return proj;
}

float FovRadians(float fovDegrees)
{
    // The division is done in double and only then rounded to float, so 180 yields float pi.
    return static_cast<float>(static_cast<double>(fovDegrees) / 180.0 * 3.1415927410125732);
}

}  // namespace Aster
