// One Process entry of the demo description: a scene animated from scene
// start to scene end while the demo time runs over [demo start, demo end),
// seen through a named camera, with extra shader constants.
#pragma once

#include "Demo/DemoParam.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Aster {
class Scene;
namespace SceneGraph {
class Node;
}
}

struct ProcessEntry {
    double demoStart = 0;
    double demoEnd = 0;
    double sceneStart = 0;
    double sceneEnd = 0;
    std::string camera = "Camera";
    Aster::Scene* scene = nullptr;  // not owned; null when no scene has the name
    std::vector<NamedParam> params;  // constants only

    // Resolved at load, so that a frame looks nothing up and allocates nothing.
    std::map<std::string, Vector4> constants;         // params by name
    Aster::SceneGraph::Node* cameraNode = nullptr;    // what camera names in scene

    // The entry's last update of its scene, so that a scene rebuilt by a
    // reload can be brought where the entry left the old one.
    struct LastUpdate {
        bool done = false;  // the entry has updated its scene
        uint64_t sequence = 0;  // of the demo's updates, which came first
        double time = 0;    // demo seconds
        bool heard = false;  // the scene saw spectrum as "fft"
        Vector4 spectrum;
        int width = 0;  // the viewport its projection was made for
        int height = 0;
    };
    LastUpdate last;

    // An empty span is never active, so SceneTime never divides by zero.
    bool IsActive(double t) const { return scene && demoStart <= t && t < demoEnd; }
    // Linear from scene start at demo start toward scene end at demo end;
    // scene end may lie before scene start (backwards) or equal it (frozen).
    double SceneTime(double t) const
    {
        return sceneStart + (t - demoStart) * (sceneEnd - sceneStart) / (demoEnd - demoStart);
    }
};
