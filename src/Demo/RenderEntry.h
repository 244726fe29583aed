// One Render entry of the demo description: a scene drawn into a render
// buffer or onto the screen over [demo start, demo end), optionally with an
// effect that replaces the scene's materials. Without a scene the entry only
// clears its target.
#pragma once

#include "Demo/DemoParam.h"

#include <string>
#include <vector>

class Effect;
class RenderBuffer;

namespace Aster {
class Scene;
}

struct RenderEntry {
    double demoStart = 0;
    double demoEnd = 0;
    Aster::Scene* scene = nullptr;     // not owned; null: a clear entry
    RenderBuffer* target = nullptr;    // not owned; null: the screen
    std::string shader;                // effect name; "" or "default": own materials
    Effect* effect = nullptr;          // not owned; the effect shader names, resolved at load
    std::vector<NamedParam> params;    // buffer bindings first, then constants

    bool IsActive(double t) const { return demoStart <= t && t < demoEnd; }
};
