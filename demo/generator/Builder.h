// Small constructors for the converter's scene tree and the matrices the
// generated scenes are placed and animated with.
#pragma once

#include "ConvertedScene.h"

#include <string>

namespace DemoGen {

using Mrzconv::ConvertedScene;
using Mrzconv::OutKind;
using Mrzconv::OutNode;

Matrix4 RotationX(float radians);
Matrix4 RotationY(float radians);
Matrix4 RotationZ(float radians);
Matrix4 Scaling(float s);

// The placement of a camera at eye looking at target with +Y up: the
// player looks along the node's -Z.
Matrix4 LookFrom(const Vector4& eye, const Vector4& target);

OutNode Group(const std::string& name);
OutNode Transform(const std::string& name, const Matrix4& local = {});
OutNode Material(const std::string& name, Vector4 color = {1, 1, 1, 1}, const std::string& texture = {});
OutNode Mesh(Aster::MeshRecord mesh);

// A transform holding a CAM of the same name (so one track drives both its
// place and its fov), for a vertical angle in degrees at 16:9.
OutNode CameraRig(const std::string& name, float verticalDegrees, const Matrix4& place = {});

// The fov value a camera track's keys carry.
float RigFov(float verticalDegrees);

}  // namespace DemoGen
