// Live development: applying saved files to the running demo. The archive
// already holds the new files; each object is rebuilt only when its files
// changed, and replaced only once its new version loaded, so a failed save
// leaves the last good picture on screen.
#include "Demo/Demo.h"

#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderBuffer.h"
#include "Gfx/Texture.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"
#include "Resource/DemoArchive.h"
#include "Resource/ScriptHost.h"

#include <algorithm>

void Demo::Reload(const std::set<std::string>& changed)
{
    DemoContext::Working working(context);
    context.StartScripts();  // a reload's own allowance, not what the start left
    reloads.Begin();
    if (changed.count(baseDir + "demo.lua")) {
        RebuildDescription(&changed);
        return;
    }
    for (const std::string& name : changed)
        if (IsSyncFile(name)) {
            ReloadSyncTracks();
            break;
        }
    std::set<std::string> effectNames;
    for (const auto& entry : renderEntries)
        if (changed.count(baseDir + entry->shader + ".fx"))
            effectNames.insert(entry->shader);
    for (const std::string& name : effectNames)
        ReloadEffect(name);
    const std::set<std::string> sceneFiles = SceneFilesOf(changed);
    reloads.Retire(textures->Forget(sceneFiles));
    for (const auto& [name, scene] : scenes)
        if (SceneUses(*scene, sceneFiles))
            ReloadScene(name);
    reloads.FreeRetired(scenes);
    ReplayLastUpdates();
}

void Demo::ReloadAll()
{
    DemoContext::Working working(context);
    context.StartScripts();
    reloads.Begin();
    RebuildDescription(nullptr);
}

// The script runs first: one that fails leaves the description as it was.
bool Demo::RebuildDescription(const std::set<std::string>* changed)
{
    const std::string scriptName = baseDir + "demo.lua";
    DemoContext::Loading loading(context, scriptName, true);
    ResourceFile script(context.Archive(), scriptName);
    reloads.Note("description " + Aster::Printable(scriptName));
    std::unique_ptr<ScriptHost> host = ScriptHost::Create(context.Scripts());
    if (host)
        host->SetScreenSize(kScriptScreenWidth, kScriptScreenHeight);
    if (!script.ok || !host || !host->RunChunk(reinterpret_cast<const char*>(script.data), baseDir + "demo.lua")) {
        // The script's own message names the file and line.
        const std::string what = host && !host->LastChunkError().empty() ? host->LastChunkError()
                                                                          : baseDir + "demo.lua does not run";
        reloads.Fail(Aster::Printable(what) + ": the last good description stays");
        return false;
    }
    const std::set<std::string> sceneFiles = changed ? SceneFilesOf(*changed) : std::set<std::string>();
    std::vector<ProcessEntry::LastUpdate> lastUpdates;
    for (const auto& process : processes)
        lastUpdates.push_back(process->last);
    processes.clear();
    renderEntries.clear();
    reloads.Retire(changed ? textures->Forget(sceneFiles) : textures->ForgetAll());
    reloads.kept = std::make_unique<ReloadBookkeeping::Kept>(
        ReloadBookkeeping::Kept{std::move(buffers), std::move(bufferFormats), std::move(scenes), std::move(effects),
                                changed ? *changed : std::set<std::string>(), sceneFiles, changed == nullptr});
    effects.clear();
    scenes.clear();
    buffers.clear();
    bufferFormats.clear();
    endTime = 0;
    scenesToCheck.clear();
    LoadDescription(*host);
    ReleaseBuffers(reloads.kept->buffers);  // what the new description does not take over goes
    reloads.kept.reset();
    reloads.FreeRetired(scenes);
    // The entries of an unchanged table are the same entries again.
    for (size_t i = 0; i < processes.size() && i < lastUpdates.size(); ++i)
        processes[i]->last = lastUpdates[i];
    ReplayLastUpdates();
    ForgetProblemsOfDroppedFiles();
    return true;
}

// The problems of a scene or effect the description no longer names go.
void Demo::ForgetProblemsOfDroppedFiles()
{
    std::set<std::string> live{baseDir + "demo.lua"};
    for (const auto& [name, scene] : scenes)
        live.insert(scene->Data().path);
    for (const auto& entry : renderEntries)
        live.insert(baseDir + entry->shader + ".fx");
    context.Problems().KeepOnly(live);
}

void Demo::ReplayLastUpdates()
{
    std::vector<ProcessEntry*> replayed;
    for (const auto& process : processes)
        if (process->scene && process->last.done && !process->scene->Data().updated)
            replayed.push_back(process.get());
    std::sort(replayed.begin(), replayed.end(),
              [](const ProcessEntry* a, const ProcessEntry* b) { return a->last.sequence < b->last.sequence; });
    for (ProcessEntry* process : replayed) {
        // A scene whose entry has ended keeps the projection of its last
        // update, made for the viewport of then.
        const ProcessEntry::LastUpdate last = process->last;
        EvaluateSync(last.time);  // the tracks' values of then, too
        Aster::SceneData& scene = process->scene->Data();
        scene.width = last.width;
        scene.height = last.height;
        UpdateProcess(*process, last.heard ? &last.spectrum : nullptr, last.time);
        scene.width = width;
        scene.height = height;
    }
}

void Demo::ReleaseBuffers(std::map<std::string, std::unique_ptr<RenderBuffer>>& dropped)
{
    for (const auto& [name, buffer] : dropped)
        if (buffer)
            budget.Release(buffer->Bytes());
    dropped.clear();
}

void Demo::ReloadEffect(const std::string& name)
{
    const std::string fileName = baseDir + name + ".fx";
    DemoContext::Loading loading(context, fileName, true);
    EffectSource source;
    const bool found = context.Effects().Read(fileName, source);
    reloads.Note("effect " + Aster::Printable(fileName));
    auto effect = std::make_unique<Effect>(renderContext, context.Programs());
    if (!found || !effect->Build(source, fileName)) {
        reloads.Fail("effect " + Aster::Printable(fileName) + " does not build: the last good program stays");
        return;
    }
    effects[name] = std::move(effect);
    for (const auto& entry : renderEntries)
        if (entry->shader == name)
            entry->effect = effects[name].get();
    ReportEntryEffect(*effects[name]);
}

void Demo::ReloadScene(const std::string& name)
{
    std::unique_ptr<Aster::Scene>& current = scenes[name];
    const std::string path = current->Data().path;
    DemoContext::Loading loading(context, path, true);
    std::unique_ptr<Aster::Scene> scene = MakeScene(name, path);
    reloads.Note("scene " + Aster::Printable(name));
    if (!scene->Data().root) {
        reloads.Fail("scene " + Aster::Printable(path) + " does not load: the last good one stays");
        reloads.KeepRetiredFor(current.get());
        return;
    }
    for (const auto& process : processes) {
        if (process->scene != current.get())
            continue;
        process->scene = scene.get();
        process->cameraNode = scene->Data().FindCamera(process->camera);
    }
    for (const auto& entry : renderEntries)
        if (entry->scene == current.get())
            entry->scene = scene.get();
    current = std::move(scene);
    scenesToCheck.insert(current.get());
}

// A scene reads its MRZ file, its animation and its materials' textures and
// effects from its own folder (and below).
bool Demo::SceneUses(const Aster::Scene& scene, const std::set<std::string>& sceneFiles) const
{
    const std::string folder = Aster::DirectoryOf(scene.Data().path);
    for (const std::string& name : sceneFiles)
        if (name.compare(0, folder.size(), folder) == 0)
            return true;
    return false;
}

// The changed files that may be a scene's: the description, the render
// entries' effects and the sync files lie in a scene's folder when it sits
// beside demo.lua, but are never the scene's.
std::set<std::string> Demo::SceneFilesOf(const std::set<std::string>& changed) const
{
    std::set<std::string> files = changed;
    files.erase(baseDir + "demo.lua");
    for (const auto& entry : renderEntries)
        files.erase(baseDir + entry->shader + ".fx");
    std::erase_if(files, [&](const std::string& name) { return IsSyncFile(name); });
    return files;
}
