// The named parameters of process and render entries: a uniform name with
// either a constant vector or a render buffer whose colour and depth
// textures are bound for it.
#pragma once

#include "Core/Matrix4.h"

#include <string>

class RenderBuffer;

struct NamedParam {
    std::string name;
    Vector4 value;                  // (0, 0, 0, 0) for a buffer binding
    RenderBuffer* buffer = nullptr;  // not owned; null for a constant
    std::string depthName;          // a binding's depth sampler, name + "_depth"
};

// Reads a constant text "x,y,z,w": pieces split at commas with the empty ones
// dropped, each the longest decimal number at its start (0 when there is
// none); pieces past the fourth are ignored, missing components are 0.
Vector4 ParseConstant(const std::string& text);
