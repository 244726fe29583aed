// Where the values of a demo's sync tracks go: each track sets a whole
// "uniform vec4" or one component of it (SyncUniformOf). The mapping is made
// at load and again whenever tracks are added; each frame then evaluates
// every mapped track once, at the frame's row, and the demo sets the values
// as it sets demotime. A track left out of the mapping sets nothing.
#pragma once

#include "Core/Matrix4.h"
#include "Core/SyncTracks.h"

#include <set>
#include <string>
#include <vector>

struct SyncUniform {
    std::string name;
    int whole = -1;                          // the track setting all four components, or -1
    int components[4] = {-1, -1, -1, -1};    // the track of each component, or -1 (reads 0)
    Vector4 value;                           // at the last Evaluate
};

class SyncUniforms {
public:
    // Maps every track of tracks; reserved holds the names the player sets
    // itself. A track whose name gives no uniform a shader can declare (or
    // one longer than the player keeps), one named like a reserved uniform,
    // and one setting a component an earlier track sets are left out, each
    // with one error line naming both.
    void Map(const SyncTracks& tracks, const std::set<std::string>& reserved);
    void Clear() { uniforms.clear(); }

    // The value of every uniform at row. Allocates nothing.
    void Evaluate(SyncTracks& tracks, double row);

    const std::vector<SyncUniform>& Uniforms() const { return uniforms; }

private:
    SyncUniform& UniformNamed(const std::string& name);

    std::vector<SyncUniform> uniforms;  // in the order their first track came
};
