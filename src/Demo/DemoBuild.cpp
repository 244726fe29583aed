// What the description's two sources, demo.lua (DemoLoad.cpp) and the web
// export's records (DemoRecordsLoad.cpp), build alike: the scenes and the
// render entries' effects.
#include "Demo/Demo.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Platform/Log.h"
#include "Render/Scene.h"
#include "Resource/DemoArchive.h"

namespace {

bool IsOwnMaterials(const std::string& shader)
{
    return shader.empty() || shader == "default";
}

}  // namespace

std::unique_ptr<Aster::Scene> Demo::MakeScene(const std::string& name, const std::string& path)
{
    auto scene = std::make_unique<Aster::Scene>(renderContext, context.SceneSourceWith(*textures), name, path);
    // Its projection is made for the viewport the other scenes have (Resize).
    scene->Data().width = width;
    scene->Data().height = height;
    return scene;
}

// Effect files load in two places, and fail differently on purpose. Here, a
// render entry's effect that fails to build is kept with program 0: the
// entry still applies its render state and draws with no program, as demos
// made for this player expect. A material's effect that fails is stored as
// null instead and the material draws with the default effect (see
// SceneRenderer::LoadEffect). Tests pin both.
void Demo::LoadEffects()
{
    for (const auto& entry : renderEntries) {
        LoadEffect(*entry);
        if (!LoadStepDone())
            break;
    }
    for (const auto& entry : renderEntries)
        entry->effect = FindEffect(entry->shader);
}

void Demo::LoadEffect(const RenderEntry& entry)
{
    if (IsOwnMaterials(entry.shader) || FindEffect(entry.shader))
        return;
    // A missing file leaves the name unmapped, so the next entry that
    // names it tries (and reports) again.
    const std::string fileName = baseDir + entry.shader + ".fx";
    std::unique_ptr<Effect> old = reloads.kept ? TakeKept(reloads.kept->effects, entry.shader) : nullptr;
    if (old && !reloads.kept->all && !reloads.kept->changed.count(fileName)) {
        effects[entry.shader] = std::move(old);
        return;
    }
    DemoContext::Loading loading(context, fileName, true);
    if (reloads.kept)
        reloads.Note("effect " + Aster::Printable(fileName));
    EffectSource source;
    const bool found = context.Effects().Read(fileName, source);
    if (!found && !old) {
        LogWarning("effect '%s': the archive holds no file '%s'%s; the entries naming it draw with their "
                   "own materials", Aster::Printable(entry.shader).c_str(), Aster::Printable(fileName).c_str(),
                   DidYouMean(fileName, ArchiveNames(context.Archive())).c_str());
        return;
    }
    auto effect = std::make_unique<Effect>(renderContext, context.Programs());
    const bool built = found && effect->Build(source, fileName);
    if (!built && old) {  // a reload keeps the last good program, as a save of the file alone does
        reloads.Fail("effect " + Aster::Printable(fileName) + " does not build: the last good program stays");
        effect = std::move(old);
    }
    effects[entry.shader] = std::move(effect);
}
