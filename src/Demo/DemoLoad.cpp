// Loading the demo description: demo.lua runs once in a script host, and its
// Buffer, Scene, Process and Render tables are read back entry by entry into
// the demo's records and GPU objects.
#include "Demo/Demo.h"

#include "Core/NameHint.h"
#include "Core/PrintableText.h"
#include "Gfx/Effect.h"
#include "Gfx/EffectScript.h"
#include "Gfx/RenderBuffer.h"
#include "Platform/Log.h"
#include "Render/Scene.h"
#include "Resource/DemoArchive.h"
#include "Resource/ScriptHost.h"

#include <algorithm>

namespace {

// Names from the script as the log shows them.
std::string Shown(const std::string& name)
{
    return Aster::Printable(name);
}

std::string FolderPrefix(const std::string& scriptName)
{
    size_t slash = scriptName.rfind('\\');
    return slash == std::string::npos ? std::string() : scriptName.substr(0, slash + 1);
}

// The pairs of the table "<table>[index].<field>", in the map's key order.
std::map<std::string, std::string> ReadPairs(ScriptHost& host, const char* table, int index, const char* field)
{
    std::map<std::string, std::string> pairs;
    host.EvalTable(std::string(table) + "[" + std::to_string(index) + "]." + field, pairs);
    return pairs;
}

void AppendConstants(const std::map<std::string, std::string>& pairs, std::vector<NamedParam>& params)
{
    for (const auto& [name, text] : pairs)
        params.push_back({name, ParseConstant(text), nullptr, {}});
}

template <class Map>
std::vector<std::string> KeysOf(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

bool HasParam(const std::vector<NamedParam>& params, const char* name)
{
    for (const NamedParam& param : params)
        if (param.name == name)
            return true;
    return false;
}

// Entry i of table is read only when it is a table. A hole (a count that
// includes named fields) is simply absent; any other value is absent with
// one line.
bool IsEntry(ScriptHost& host, const char* table, int i)
{
    const std::string type = host.Evaluate("return type(%s[%d])", table, i).AsText();
    if (type == "table")
        return true;
    if (type != "nil" && !host.LimitTripped())
        LogWarning("%s[%d] is a %s, not a table: left out", table, i, Aster::Printable(type).c_str());
    return false;
}

// A text field of entry i; empty when absent or when reading it fails (a
// metatable whose __index raises an error): never Lua's error text.
std::string FieldText(ScriptHost& host, const char* table, int i, const char* field)
{
    const ScriptValue value = host.Evaluate("return %s[%d].%s", table, i, field);
    return value.failed ? std::string() : value.AsText();
}

// A table of a million cheap entries must not stall the start either.
int EntriesToRead(ScriptHost& host, const char* table)
{
    const int count = host.CountEntries(table);
    if (count <= ScriptHost::kMaxTableEntries)
        return count;
    LogWarning("%s holds %d entries: only the first %d are read", table, count, ScriptHost::kMaxTableEntries);
    return ScriptHost::kMaxTableEntries;
}

// EntriesToRead without its warning, which comes when the table is read.
int EntriesToPlan(ScriptHost& host, const char* table)
{
    return std::min(host.CountEntries(table), ScriptHost::kMaxTableEntries);
}

}  // namespace

bool Demo::LoadScript(const std::string& scriptName)
{
    DemoContext::Working working(context);
    ResourceFile script(context.Archive(), scriptName);
    if (!script.ok)
        return false;
    baseDir = FolderPrefix(scriptName);

    // demo.lua and every effect file the demo loads share one allowance and
    // one math.random sequence, in the order they run.
    context.StartScripts();
    context.Effects().SetReader(EffectScriptReader(context.Archive(), context.Scripts()));
    DemoContext::Loading loading(context, scriptName, true);
    std::unique_ptr<ScriptHost> host = ScriptHost::Create(context.Scripts());
    if (host) {
        host->SetScreenSize(kScriptScreenWidth, kScriptScreenHeight);
        // A script error is printed by the host; the globals set before it
        // still count.
        host->RunChunk(reinterpret_cast<const char*>(script.data), scriptName);
        PlanLoadSteps(EntriesToPlan(*host, "Scene"), EntriesToPlan(*host, "Render"));
        LoadDescription(*host);
        // Past a limit every read gives the limit's message, not a value.
        if (host->LimitTripped())
            LogError("%s: %s, so its tables are read no further", Shown(scriptName).c_str(),
                     host->LimitMessage().c_str());
        else if (!loadStopped)
            clock.OpenMusic(host->EvalString("return soundfile"), baseDir, endTime);
    }
    Update(0);
    return true;
}

void Demo::LoadDescription(ScriptHost& host)
{
    LoadSync(host);
    ReadSyncTracks();
    MapTracks();
    LoadBuffers(host);
    LoadScenes(host);
    if (loadStopped)
        return;
    LoadProcesses(host);
    if (!reloads.kept)
        DecodeTexturesAhead();
    LoadRenderEntries(host);
    PlanLoadSteps(0, static_cast<int>(renderEntries.size()));
    LoadEffects();
    ReportEntryEffects();
}

void Demo::LoadBuffers(ScriptHost& host)
{
    int count = EntriesToRead(host, "Buffer");
    for (int i = 1; i <= count; ++i) {
        if (!IsEntry(host, "Buffer", i)) {
            if (host.LimitTripped())
                return;
            continue;
        }
        std::string name = FieldText(host, "Buffer", i, "name");
        std::string color = FieldText(host, "Buffer", i, "color");
        std::string depth = FieldText(host, "Buffer", i, "depth");
        int w = host.EvalInt("return Buffer[%d].width", i);
        int h = host.EvalInt("return Buffer[%d].height", i);
        if (host.LimitTripped())
            return;
        if (name.empty() || w == 0 || h == 0)
            continue;
        if (w < 0 || h < 0 || w > kMaxBufferSide || h > kMaxBufferSide) {
            LogError("Buffer %s refused: %dx%d is not a render target size (1 to %d a side)", Shown(name).c_str(), w,
                     h, kMaxBufferSide);
            continue;
        }
        // A buffer taken over from before the rebuild keeps its reservation;
        // one dropped or replaced gives it back.
        const std::string format = color + " " + depth + " " + std::to_string(w) + "x" + std::to_string(h);
        std::unique_ptr<RenderBuffer> old = reloads.kept ? TakeKept(reloads.kept->buffers, name) : nullptr;
        if (old && reloads.kept->bufferFormats[name] != format) {
            budget.Release(old->Bytes());
            old.reset();
        }
        const uint64_t bytes = RenderBufferBytes(color, depth, w, h);
        if (!old && !budget.Reserve(bytes)) {
            LogError("Buffer %s skipped: %dx%d %s", Shown(name).c_str(), w, h, budget.Refusal(bytes).c_str());
            continue;
        }
        if (const RenderBuffer* replaced = FindBuffer(name))
            budget.Release(replaced->Bytes());
        buffers[name] = old ? std::move(old)
                            : std::make_unique<RenderBuffer>(renderContext, name, color, depth, w, h,
                                                             context.PreviewScale());
        bufferFormats[name] = format;
    }
}

void Demo::LoadScenes(ScriptHost& host)
{
    budget.Release(sceneCharge);  // the description's scenes are charged afresh
    sceneCharge = 0;
    int count = EntriesToRead(host, "Scene");
    for (int i = 1; i <= count; ++i) {
        if (!LoadScene(host, i) || !LoadStepDone())
            return;
    }
}

// False when the script's limit stops the reading.
bool Demo::LoadScene(ScriptHost& host, int i)
{
    if (!IsEntry(host, "Scene", i))
        return !host.LimitTripped();
    std::string name = FieldText(host, "Scene", i, "name");
    std::string path = FieldText(host, "Scene", i, "path");
    if (host.LimitTripped())
        return false;
    if (name.empty() || path.empty())
        return true;
    if (!context.Archive().Find(baseDir + path)) {
        LogWarning("Scene[%d] '%s': the archive holds no file '%s'%s", i, Shown(name).c_str(),
                   Shown(baseDir + path).c_str(), DidYouMean(baseDir + path, ArchiveNames(context.Archive())).c_str());
        return true;
    }
    if (!scenes.count(name)) {
        if (!budget.Reserve(kSceneBytes)) {
            LogError("Scene[%d] '%s' skipped: it %s", i, Shown(name).c_str(), budget.Refusal(kSceneBytes).c_str());
            return true;
        }
        sceneCharge += kSceneBytes;
    }
    std::unique_ptr<Aster::Scene> old = reloads.kept ? TakeKept(reloads.kept->scenes, name) : nullptr;
    const bool samePath = old && old->Data().path == baseDir + path;
    if (samePath && !reloads.kept->all && !SceneUses(*old, reloads.kept->sceneFiles)) {
        scenes[name] = std::move(old);
        scenesToCheck.insert(scenes[name].get());
        return true;
    }
    const std::string file = baseDir + path;
    DemoContext::Loading loading(context, file, true);
    if (reloads.kept)
        reloads.Note("scene " + Shown(name));
    std::unique_ptr<Aster::Scene> scene = MakeScene(name, file);
    if (!scene->Data().root && samePath && old->Data().root) {  // a reload keeps the last good scene
        reloads.Fail("scene " + Shown(file) + " does not load: the last good one stays");
        reloads.KeepRetiredFor(old.get());
        scene = std::move(old);
    }
    scenes[name] = std::move(scene);
    scenesToCheck.insert(scenes[name].get());
    return true;
}

// At a start, the textures of the scenes the processes update are decoded
// on the second thread while effects compile and the warm-up draws (which
// takes them). A reload loads what a save changed at once, and has no such
// time to fill.
void Demo::DecodeTexturesAhead()
{
    std::set<const Aster::Scene*> started;
    for (const auto& process : processes)
        if (process->scene && started.insert(process->scene).second)
            process->scene->Data().DecodeTexturesAhead();
}

void Demo::LoadProcesses(ScriptHost& host)
{
    int count = EntriesToRead(host, "Process");
    for (int i = 1; i <= count; ++i) {
        if (!IsEntry(host, "Process", i)) {
            if (host.LimitTripped())
                return;
            continue;
        }
        auto process = std::make_unique<ProcessEntry>();
        std::string sceneName = FieldText(host, "Process", i, "scene");
        process->sceneStart = host.EvalNumber("return Process[%d].scenetime[1]", i);
        process->sceneEnd = host.EvalNumber("return Process[%d].scenetime[2]", i);
        process->demoStart = host.EvalNumber("return Process[%d].demotime[1]", i);
        process->demoEnd = host.EvalNumber("return Process[%d].demotime[2]", i);
        std::string camera = FieldText(host, "Process", i, "camera");
        if (!camera.empty())
            process->camera = camera;
        AppendConstants(ReadPairs(host, "Process", i, "vec4"), process->params);
        if (host.LimitTripped())
            return;
        if (sceneName.empty())
            continue;
        process->scene = FindScene(sceneName);
        for (const NamedParam& param : process->params)
            process->constants[param.name] = param.value;
        if (process->scene)
            process->cameraNode = process->scene->Data().FindCamera(process->camera);
        ReportProcessNames(i, sceneName, *process);
        ReportSpan("Process", i, process->demoStart, process->demoEnd);
        ReportLongNames("Process", i, process->params);
        processes.push_back(std::move(process));
    }
}

void Demo::LoadRenderEntries(ScriptHost& host)
{
    int count = EntriesToRead(host, "Render");
    for (int i = 1; i <= count; ++i) {
        if (!IsEntry(host, "Render", i)) {
            if (host.LimitTripped())
                return;
            continue;
        }
        auto entry = std::make_unique<RenderEntry>();
        std::string sceneName = FieldText(host, "Render", i, "src");
        std::string targetName = host.EvalString("return Render[%d].target[1]", i);
        entry->shader = FieldText(host, "Render", i, "shader");
        entry->demoStart = host.EvalNumber("return Render[%d].demotime[1]", i);
        entry->demoEnd = host.EvalNumber("return Render[%d].demotime[2]", i);
        // Dropped entries count too; a NaN end never wins.
        if (entry->demoEnd > endTime)
            endTime = entry->demoEnd;
        for (const auto& [name, bufferName] : ReadPairs(host, "Render", i, "tex")) {
            RenderBuffer* buffer = FindBuffer(bufferName);
            if (!buffer)
                LogWarning("Render[%d]: tex %s = '%s' names no buffer%s: the sampler reads nothing", i,
                           Shown(name).c_str(), Shown(bufferName).c_str(),
                           DidYouMean(bufferName, KeysOf(buffers)).c_str());
            entry->params.push_back({name, Vector4{}, buffer, name + "_depth"});
        }
        AppendConstants(ReadPairs(host, "Render", i, "vec4"), entry->params);
        if (host.LimitTripped())
            return;
        if (sceneName.empty() || targetName.empty()) {
            LogWarning("Render[%d] has no %s: the entry is skipped", i, sceneName.empty() ? "src" : "target");
            continue;
        }
        entry->scene = FindScene(sceneName);
        entry->target = FindBuffer(targetName);
        // Without a target table, reading target[1] fails, and the entry, as
        // always, draws onto the screen.
        const bool targetGiven = host.CountEntries("Render[" + std::to_string(i) + "].target") > 0;
        ReportRenderNames(i, sceneName, targetGiven ? targetName : "", *entry);
        ReportSpan("Render", i, entry->demoStart, entry->demoEnd);
        ReportLongNames("Render", i, entry->params);
        renderEntries.push_back(std::move(entry));
    }
}

// The names of the script that point at nothing are reported once, at load,
// with the entry they are in; what the entry then does is unchanged.
void Demo::ReportProcessNames(int index, const std::string& sceneName, const ProcessEntry& process) const
{
    if (!process.scene) {
        LogWarning("Process[%d]: no scene named '%s'%s: the entry animates nothing", index,
                   Shown(sceneName).c_str(), DidYouMean(sceneName, KeysOf(scenes)).c_str());
        return;
    }
    Aster::SceneData& scene = process.scene->Data();
    if (process.camera != "Camera" && scene.root && !Aster::SceneGraph::FindByName(scene.root, process.camera))
        LogWarning("Process[%d]: scene '%s' has no node named '%s'%s: it is seen through its default camera", index,
                   Shown(sceneName).c_str(), Shown(process.camera).c_str(),
                   DidYouMean(process.camera, Aster::SceneGraph::NodeNames(scene.root)).c_str());
}

void Demo::ReportRenderNames(int index, const std::string& sceneName, const std::string& targetName,
                             const RenderEntry& entry) const
{
    const std::string sceneHint = DidYouMean(sceneName, KeysOf(scenes));
    // An entry whose src names no scene clears its target; without a clear
    // flag, or so close to a scene's name, it is most likely a typing error.
    if (!entry.scene && (!HasParam(entry.params, "flag") || !sceneHint.empty()))
        LogWarning("Render[%d]: no scene named '%s'%s: the entry draws nothing", index, Shown(sceneName).c_str(),
                   sceneHint.c_str());
    if (entry.scene && !IsAnimated(entry.scene))
        LogWarning("Render[%d]: scene '%s' is drawn but no Process entry updates it, so it has no camera, "
                   "projection or animation", index, Shown(sceneName).c_str());
    if (targetName.empty())
        LogWarning("Render[%d] has no target: the entry draws onto the screen", index);
    else if (!entry.target && targetName != "screen")
        LogWarning("Render[%d]: no buffer named '%s'%s: the entry draws onto the screen", index,
                   Shown(targetName).c_str(), DidYouMean(targetName, KeysOf(buffers)).c_str());
}

bool Demo::IsAnimated(const Aster::Scene* scene) const
{
    for (const auto& process : processes)
        if (process->scene == scene)
            return true;
    return false;
}
