/*
 * Builds and tears down a Demo's owned objects and looks up its buffers, scenes and effects by
 * name. Each lookup returns null for an unknown name, or a pointer the demo keeps owning.
 */
#include "Demo/Demo.h"

#include "Gfx/Effect.h"
#include "Gfx/RenderBuffer.h"
#include "Gfx/Texture.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"

Demo::Demo(RenderContext& renderContext, uint64_t resourceBudget)
    : renderContext(renderContext), budget(resourceBudget),
      textures(std::make_unique<TextureCache>(renderContext, budget, context.Archive()))
{
}

Demo::~Demo()
{
    // Tearing down through Reset keeps its dependent order rather than the reverse order of member
    // declaration.
    Reset();
}

void Demo::Reset()
{
    clock.Reset();
    // Entries point at scenes and buffers: drop them first.
    processes.clear();
    renderEntries.clear();
    effects.clear();
    scenes.clear();  // their renderers borrow the textures
    reloads.Clear();
    scenesToCheck.clear();
    textures->Clear();
    buffers.clear();
    // Given back only after every object charged to it is gone.
    budget.ReleaseAll();
    sceneCharge = 0;
    hasTempo = false;
    syncUniforms.Clear();
    tracks.Clear();
}

RenderBuffer* Demo::FindBuffer(const std::string& name) const
{
    auto found = buffers.find(name);
    return found == buffers.end() ? nullptr : found->second.get();
}

Aster::Scene* Demo::FindScene(const std::string& name) const
{
    auto found = scenes.find(name);
    return found == scenes.end() ? nullptr : found->second.get();
}

Effect* Demo::FindEffect(const std::string& name) const
{
    auto found = effects.find(name);
    return found == effects.end() ? nullptr : found->second.get();
}
