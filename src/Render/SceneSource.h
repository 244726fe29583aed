// What a demo's scenes load from and with, borrowed from the demo that owns
// it: the archive their files are read through, the allowance their effect
// files' scripts run on, what becomes of those effects' GL programs, and
// the texture cache their materials share. Everything referred to must
// outlive the scenes.
#pragma once

#include "Gfx/Effect.h"

class DemoArchive;
class TextureCache;
struct ScriptAllowance;

struct SceneSource {
    const DemoArchive& archive;
    ScriptAllowance& scripts;
    TextureCache& textures;
    EffectPrograms programs = EffectPrograms::KeptByContext;
};
