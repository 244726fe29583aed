// The mistakes a demo maker makes that the picture alone hides: an entry
// that never runs, a constant or uniform name the player cuts short, a
// uniform nothing sets (a misspelt "fftt" reads 0 for ever), a scene drawn
// where its camera sees none of it. Each is one error line naming the
// entry or file, and the likely name where one is close; --strict stops on
// them as on any error. They are reported at load and again on each reload
// of what they concern.
#include "Demo/Demo.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Gfx/Uniform.h"
#include "Platform/Log.h"
#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Scene/DepthSpan.h"
#include "Scene/DrawWalk.h"
#include "Scene/Projection.h"

#include <map>

namespace {

using Aster::SceneGraph::Geometry;

// What the player sets on every scene draw by itself (SceneData::Update,
// SceneRenderer::RecordMaterial, Demo::SetEffectParams); "beat" and the
// sync tracks' uniforms join them with a tempo.
const char* const kPlayerUniforms[] = {"proj", "view",     "world", "eyepos",   "vparam",
                                       "time", "demotime", "fft",   "color_tex"};

std::string Shown(const std::string& name)
{
    return Aster::Printable(name);
}

// A name as the player keeps it.
std::string Kept(const std::string& name)
{
    return name.substr(0, kMaxUniformName);
}

void AddMaterialNames(const Aster::SceneGraph::Material& material, std::set<std::string>& names)
{
    for (const auto& [name, value] : material.vectorParams)
        names.insert(Kept(name));
    for (const auto& [name, value] : material.matrixParams)
        names.insert(Kept(name));
    for (const auto& [name, file] : material.textureParams)
        names.insert(Kept(name));
}

// One line for each uniform the effect reads that is not among set; while
// a sync editor is connected, the unset ones are the maker's to key there.
void ReportUnset(const Effect& effect, const std::string& where, const std::set<std::string>& set,
                 bool editorConnected)
{
    const std::vector<std::string> known(set.begin(), set.end());
    for (const std::string& uniform : effect.Uniforms()) {
        if (uniform.size() > kMaxUniformName)
            LogError("%s: uniform '%s' is longer than the %zu characters the player keeps of a name, so nothing "
                     "sets it", where.c_str(), Shown(uniform).c_str(), kMaxUniformName);
        else if (!set.count(uniform) && !editorConnected)
            LogError("%s: uniform '%s' is set by nothing, so it reads 0%s", where.c_str(), Shown(uniform).c_str(),
                     DidYouMean(uniform, known).c_str());
    }
}

// Only vectors: what a track can set.
void AddUnset(const Effect& effect, const std::set<std::string>& set, std::set<std::string>& unset)
{
    for (const std::string& uniform : effect.Uniforms())
        if (uniform.size() <= kMaxUniformName && !set.count(uniform) && effect.ReadsVector(uniform))
            unset.insert(uniform);
}

// The effect a mesh of the entry's scene draws with; null before the mesh
// is prepared.
const Effect* EffectOf(const RenderEntry& entry, const Aster::SceneData& scene, const Geometry& mesh)
{
    if (entry.effect)
        return entry.effect;
    const std::vector<DrawItem>& items = scene.renderer->ItemsOf(mesh);
    return items.empty() ? nullptr : items.front().effect;
}

std::string FileOf(const Effect& effect)
{
    return effect.FileName().empty() ? std::string("effect") : Shown(effect.FileName());
}

}  // namespace

std::set<std::string> Demo::PlayerOwnUniforms() const
{
    std::set<std::string> names(std::begin(kPlayerUniforms), std::end(kPlayerUniforms));
    if (hasTempo)
        names.insert("beat");
    return names;
}

std::set<std::string> Demo::UniformsSetByPlayer() const
{
    std::set<std::string> names = PlayerOwnUniforms();
    for (const SyncUniform& uniform : syncUniforms.Uniforms())
        names.insert(uniform.name);
    return names;
}

std::vector<std::string> Demo::UnsetUniforms() const
{
    std::set<std::string> unset;
    for (const auto& [name, effect] : effects) {
        std::set<std::string> set;
        if (EntryEffectSets(*effect, set))
            AddUnset(*effect, set, unset);
    }
    for (const auto& entry : renderEntries)
        if (entry->scene && entry->scene->Data().renderer)
            for (const auto& [effect, set] : MaterialEffectSets(*entry))
                AddUnset(*effect, set, unset);
    return std::vector<std::string>(unset.begin(), unset.end());
}

void Demo::ReportSpan(const char* table, int index, double start, double end) const
{
    if (end < start)
        LogError("%s[%d]: demotime { %g, %g } ends before it starts, so the entry never runs", table, index, start,
                 end);
}

void Demo::ReportLongNames(const char* table, int index, const std::vector<NamedParam>& params) const
{
    for (const NamedParam& param : params)
        if (param.name.size() > kMaxUniformName)
            LogError("%s[%d]: %s name '%s' is longer than the %zu characters the player keeps of a name: it sets "
                     "'%s'", table, index, param.buffer || !param.depthName.empty() ? "tex" : "vec4",
                     Shown(param.name).c_str(), kMaxUniformName, Shown(Kept(param.name)).c_str());
}

// The process constants of the scene, and the values of the materials of
// its meshes: what every mesh of it records before it draws.
void Demo::AddSceneNames(const Aster::Scene& scene, std::set<std::string>& names) const
{
    for (const auto& process : processes)
        if (process->scene == &scene)
            for (const NamedParam& param : process->params)
                names.insert(Kept(param.name));
    Aster::SceneGraph::WalkDrawn(scene.Data().root, Matrix4{}, [&](const Geometry& mesh, const Matrix4&) {
        if (mesh.material)
            AddMaterialNames(*mesh.material, names);
    });
}

void Demo::ReportEntryEffects() const
{
    for (const auto& [name, effect] : effects)
        ReportEntryEffect(*effect);
}

// An entry's effect gets what all the entries naming it set (a value stays
// in the program from one entry to the next), with their scenes' names.
void Demo::ReportEntryEffect(const Effect& effect) const
{
    std::set<std::string> set;
    if (EntryEffectSets(effect, set))
        ReportUnset(effect, FileOf(effect), set, syncEditorConnected);
}

bool Demo::EntryEffectSets(const Effect& effect, std::set<std::string>& set) const
{
    set = UniformsSetByPlayer();
    bool drawn = false;
    for (const auto& entry : renderEntries) {
        if (entry->effect != &effect || !entry->scene)
            continue;
        drawn = true;
        for (const NamedParam& param : entry->params) {
            set.insert(Kept(param.name));
            if (!param.depthName.empty())
                set.insert(Kept(param.depthName));
        }
        AddSceneNames(*entry->scene, set);
    }
    return drawn;
}

// The effects of the materials of the entry's scene (those drawn under
// their own effect, not the default one) with what their draws set.
std::map<const Effect*, std::set<std::string>> Demo::MaterialEffectSets(const RenderEntry& entry) const
{
    const Aster::SceneData& scene = entry.scene->Data();
    std::map<const Effect*, std::set<std::string>> materialEffects;
    Aster::SceneGraph::WalkDrawn(scene.root, Matrix4{}, [&](const Geometry& mesh, const Matrix4&) {
        const Effect* effect = EffectOf(entry, scene, mesh);
        if (!effect || effect == entry.effect || effect == &scene.renderer->DefaultEffect())
            return;
        std::set<std::string>& set = materialEffects[effect];
        if (mesh.material)
            AddMaterialNames(*mesh.material, set);
    });
    for (auto& [effect, set] : materialEffects) {
        set.merge(UniformsSetByPlayer());
        for (const auto& process : processes)
            if (process->scene == entry.scene)
                for (const NamedParam& param : process->params)
                    set.insert(Kept(param.name));
    }
    return materialEffects;
}

void Demo::CheckFirstDraw(const RenderEntry& entry)
{
    auto pending = scenesToCheck.find(entry.scene);
    if (pending == scenesToCheck.end())
        return;
    Aster::SceneData& scene = entry.scene->Data();
    const auto view = scene.renderer->GlobalMatrices().find("view");
    if (view == scene.renderer->GlobalMatrices().end())
        return;  // no process has updated it: it draws nothing yet
    scenesToCheck.erase(pending);

    for (const auto& [effect, set] : MaterialEffectSets(entry))
        ReportUnset(*effect, FileOf(*effect) + " (scene '" + Shown(scene.name) + "')", set, syncEditorConnected);

    // Only meshes whose effect projects (reads "proj") are cut by the depth
    // range; a screen pass places its vertices itself.
    const Aster::SceneGraph::DepthSpan span = Aster::SceneGraph::DepthSpanOf(
        scene.root, view->second, [&](const Geometry& mesh) {
            const Effect* effect = EffectOf(entry, scene, mesh);
            return effect && effect->Reads("proj");
        });
    if (span.any && (span.farthest < Aster::kNearPlane || span.nearest > Aster::kFarPlane))
        LogError("scene '%s' lies %g to %g units in front of its camera where it is first drawn, wholly outside the "
                 "depth range the player draws (%g to %g): nothing of it shows", Shown(scene.name).c_str(),
                 span.nearest, span.farthest, Aster::kNearPlane, Aster::kFarPlane);
}
