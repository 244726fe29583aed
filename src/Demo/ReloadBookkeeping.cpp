/*
 * Keeps textures replaced by a reload alive while any scene that failed to reload may still draw
 * with them, and records the reload's error. Textures pile up in Retire and are freed together
 * once no such scene remains.
 */
#include "Demo/ReloadBookkeeping.h"

#include "Gfx/Effect.h"
#include "Gfx/RenderBuffer.h"
#include "Gfx/Texture.h"
#include "Platform/Log.h"
#include "Render/Scene.h"

#include <algorithm>

ReloadBookkeeping::ReloadBookkeeping() = default;

ReloadBookkeeping::~ReloadBookkeeping() = default;

void ReloadBookkeeping::Fail(std::string line)
{
    error = std::move(line);
    LogError("%s", error.c_str());
}

void ReloadBookkeeping::Retire(std::vector<std::unique_ptr<Texture>> dropped)
{
    for (auto& texture : dropped)
        retiredTextures.push_back(std::move(texture));
}

// A scene that failed to reload stays until a later reload replaces it.
void ReloadBookkeeping::FreeRetired(const std::map<std::string, std::unique_ptr<Aster::Scene>>& scenes)
{
    // Scenes matched by pointer: a scene no longer in the map was replaced or removed and stops
    // holding the textures.
    std::erase_if(scenesOnRetiredTextures, [&](const Aster::Scene* scene) {
        return std::none_of(scenes.begin(), scenes.end(), [&](const auto& entry) { return entry.second.get() == scene; });
    });
    // Textures are freed all at once, only when no failed scene is left.
    if (scenesOnRetiredTextures.empty())
        retiredTextures.clear();
}

void ReloadBookkeeping::Clear()
{
    scenesOnRetiredTextures.clear();
    retiredTextures.clear();
}
