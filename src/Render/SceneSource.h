// What a demo's scenes load from and with, borrowed from the demo that owns
// it: the archive their files are read through, the sources of their effect
// files (their scripts run through it), what becomes of those effects' GL programs, and
// the texture cache their materials share. Everything referred to must
// outlive the scenes.
#pragma once

#include "Gfx/Effect.h"
#include "Gfx/EffectBook.h"

class DemoArchive;
class TextureCache;

struct SceneSource {
    const DemoArchive& archive;
    EffectBook& effects;
    TextureCache& textures;
    EffectPrograms programs = EffectPrograms::KeptByContext;
};
