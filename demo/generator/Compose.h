// Combining converted models into one scene, and the key tracks of the
// generated motion (paths, camera rigs).
#pragma once

#include "Builder.h"

#include <functional>
#include <vector>

namespace DemoGen {

// Adds model below parent, its names prefixed. The model's root group
// becomes a transform, so that its joints' chains reach parent (the
// player's skinning walks joint chains up to the first group). Its skinned
// meshes must hang right below the scene's root group instead: they are
// returned for the caller to append there once parent is no longer held.
std::vector<OutNode> PlaceModel(ConvertedScene& scene, OutNode& parent, ConvertedScene model,
                                const std::string& prefix);

// A track of count keys at the scene's rate, key k holding matrix(t) at
// t = k / fps, with value as the key value (1 = visible, or a camera fov).
void AddTrack(ConvertedScene& scene, const std::string& name, int count, float value,
              const std::function<Matrix4(double)>& matrix);

// The track named name, or null.
Mrzconv::OutTrack* FindTrack(ConvertedScene& scene, const std::string& name);

}  // namespace DemoGen
