// Which uniform a sync track sets: a track named NAME sets all four
// components of "uniform vec4 NAME"; NAME.x, .y, .z, .w (or .r, .g, .b, .a)
// set one component each. A group prefix stays in the name with ':' as '_'
// ("camera:dist" sets camera_dist). The uniform name must be one GLSL can
// declare; how long it may be is the caller's rule.
#pragma once

#include <string>

constexpr int kSyncWholeUniform = -1;  // the component of a track that sets all four

// False when the track's name gives no GLSL identifier (or one of GL's own,
// "gl_..."); otherwise uniform and component (0 to 3, or kSyncWholeUniform).
bool SyncUniformOf(const std::string& trackName, std::string& uniform, int& component);
