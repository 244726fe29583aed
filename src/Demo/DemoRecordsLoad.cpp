// The description as records: taken from the built demo for the web export,
// and built again from them where no script runs. What the script's tables
// held is reported when demo.lua is read (DemoLoad.cpp); records come from a
// demo that has been read, so here only what a crafted data file could hold
// (a buffer no GPU makes, the budget) is refused.
#include "Demo/Demo.h"

#include "Core/PrintableText.h"
#include "Gfx/RenderBuffer.h"
#include "Platform/Log.h"
#include "Render/Scene.h"

namespace {

// A null scene gives the empty name, which the records use for an entry that names no scene.
std::string SceneNameOf(const Aster::Scene* scene)
{
    return scene ? scene->Data().name : std::string();
}

// A null buffer gives the empty name, which stands for the screen as a target, or for a binding
// that names no buffer.
std::string BufferNameOf(const RenderBuffer* buffer)
{
    return buffer ? buffer->Name() : std::string();
}

// Only the binding flag is kept, taken from a non-empty depthName; ParamsOf rebuilds the depth
// name as name + "_depth". So a bound "glow" comes back with depth "glow_depth", whatever it held
// before.
std::vector<ParamRecord> ParamRecordsOf(const std::vector<NamedParam>& params)
{
    std::vector<ParamRecord> records;
    for (const NamedParam& param : params)
        records.push_back({param.name, param.value, !param.depthName.empty(), BufferNameOf(param.buffer)});
    return records;
}

}  // namespace

// Copies the built demo into plain data, turning each scene and buffer pointer into its name so
// that LoadRecords can look it up again.
DemoRecords Demo::Records() const
{
    DemoRecords records;
    records.endTime = endTime;
    records.baseDir = baseDir;
    for (const auto& [name, buffer] : buffers)
        records.buffers.push_back(
            {name, buffer->ColorFormat(), buffer->DepthFormat(), buffer->Width(), buffer->Height()});
    for (const auto& [name, scene] : scenes)
        records.scenes.push_back({name, scene->Data().path});
    for (const auto& p : processes)
        records.processes.push_back({p->demoStart, p->demoEnd, p->sceneStart, p->sceneEnd, p->camera,
                                     SceneNameOf(p->scene), ParamRecordsOf(p->params)});
    for (const auto& r : renderEntries)
        records.renders.push_back({r->demoStart, r->demoEnd, SceneNameOf(r->scene), BufferNameOf(r->target),
                                   r->shader, ParamRecordsOf(r->params)});
    // The effect sources go whole into the records, so LoadRecords can Keep them in the context
    // again before any effect is built.
    records.effects = context.Effects().Kept();
    records.hasTempo = hasTempo;
    records.tempo = tempo;
    records.tracks.assign(tracks.begin(), tracks.end());
    return records;
}

// The order matters: effects are kept and tracks mapped first, and buffers and scenes are added
// before processes and renders, because ParamsOf, AddProcess and AddRender look them up by name.
void Demo::LoadRecords(const DemoRecords& records)
{
    DemoContext::Working working(context);
    baseDir = records.baseDir;
    endTime = records.endTime;
    for (const auto& [fileName, source] : records.effects)
        context.Effects().Keep(fileName, source);
    hasTempo = records.hasTempo;
    tempo = records.tempo;
    // FindOrAdd by name means that when two records share a track name, the later one overwrites
    // the earlier.
    tracks.Clear();
    for (const SyncTrack& track : records.tracks)
        tracks.FindOrAdd(track.Name()) = track;
    MapTracks();
    PlanLoadSteps(int(records.scenes.size()), int(records.renders.size()));
    for (const BufferRecord& buffer : records.buffers)
        AddBuffer(buffer);
    // The loop stops at the first scene after which LoadStepDone reports false, and the remaining
    // scenes are not added.
    for (const SceneRecord& scene : records.scenes)
        if (!AddScene(scene) || !LoadStepDone())
            break;
    // When loading stopped, no entries are added, no effects are built and no music is opened.
    if (!loadStopped) {
        for (const ProcessRecord& process : records.processes)
            AddProcess(process);
        for (const RenderRecord& render : records.renders)
            AddRender(render);
        // The steps are planned again with the render entries that were actually added, before
        // their effects load.
        PlanLoadSteps(0, static_cast<int>(renderEntries.size()));
        LoadEffects();
        ReportEntryEffects();
    }
    if (!loadStopped)
        clock.OpenMusic(records.music, "", endTime);
    // Puts the demo at time 0, even after a stopped load.
    Update(0);
}

// When the records cannot be read, the demo is left as it was, and error holds ReadArchiveRecords'
// line.
bool Demo::LoadExportedRecords(std::string& error)
{
    DemoRecords records;
    if (!ReadArchiveRecords(context.Archive(), records, error))
        return false;
    LoadRecords(records);
    return true;
}

void Demo::AddBuffer(const BufferRecord& record)
{
    const int w = record.width;
    const int h = record.height;
    // The size is checked before any budget is spent: for example, 0x720 or a side above
    // kMaxBufferSide is refused outright.
    if (record.name.empty() || w <= 0 || h <= 0 || w > kMaxBufferSide || h > kMaxBufferSide) {
        LogError("Buffer %s refused: %dx%d is not a render target size (1 to %d a side)",
                 Aster::Printable(record.name).c_str(), w, h, kMaxBufferSide);
        return;
    }
    const uint64_t bytes = RenderBufferBytes(record.color, record.depth, w, h);
    // Because || short-circuits, a duplicate name reserves no bytes: the first declaration keeps
    // the name and later ones are skipped.
    if (FindBuffer(record.name) || !budget.Reserve(bytes)) {
        LogError("Buffer %s skipped: %dx%d %s", Aster::Printable(record.name).c_str(), w, h,
                 FindBuffer(record.name) ? "is declared twice" : budget.Refusal(bytes).c_str());
        return;
    }
    buffers[record.name] =
        std::make_unique<RenderBuffer>(renderContext, record.name, record.color, record.depth, w, h,
                                       context.PreviewScale());
}

// False when the budget stops the scenes.
bool Demo::AddScene(const SceneRecord& record)
{
    // A scene with an empty or repeated name is passed over without a message, and the first scene
    // with a name keeps it.
    if (record.name.empty() || scenes.count(record.name))
        return true;
    if (!budget.Reserve(kSceneBytes)) {
        LogError("Scene '%s' skipped: it %s", Aster::Printable(record.name).c_str(),
                 budget.Refusal(kSceneBytes).c_str());
        return true;
    }
    // sceneCharge counts the bytes reserved for scenes, alongside the budget's own total.
    sceneCharge += kSceneBytes;
    DemoContext::Loading loading(context, record.path, true);
    scenes[record.name] = MakeScene(record.name, record.path);
    scenesToCheck.insert(scenes[record.name].get());
    return true;
}

// A binding gets a zero value and its buffer looked up by name; a constant gets no buffer and no
// depth name.
std::vector<NamedParam> Demo::ParamsOf(const std::vector<ParamRecord>& records) const
{
    std::vector<NamedParam> params;
    for (const ParamRecord& record : records) {
        if (record.binding)
            params.push_back({record.name, Vector4{}, FindBuffer(record.buffer), record.name + "_depth"});
        else
            params.push_back({record.name, record.value, nullptr, {}});
    }
    return params;
}

void Demo::AddProcess(const ProcessRecord& record)
{
    auto process = std::make_unique<ProcessEntry>();
    process->demoStart = record.demoStart;
    process->demoEnd = record.demoEnd;
    process->sceneStart = record.sceneStart;
    process->sceneEnd = record.sceneEnd;
    process->camera = record.camera;
    process->params = ParamsOf(record.params);
    process->scene = FindScene(record.scene);
    // When params repeat a name, the later value overwrites the earlier one in constants.
    for (const NamedParam& param : process->params)
        process->constants[param.name] = param.value;
    // The camera node is looked up only when the scene name resolved; otherwise it keeps its
    // default.
    if (process->scene)
        process->cameraNode = process->scene->Data().FindCamera(process->camera);
    processes.push_back(std::move(process));
}

void Demo::AddRender(const RenderRecord& record)
{
    auto entry = std::make_unique<RenderEntry>();
    entry->demoStart = record.demoStart;
    entry->demoEnd = record.demoEnd;
    entry->scene = FindScene(record.scene);
    entry->target = FindBuffer(record.target);
    entry->shader = record.shader;
    entry->params = ParamsOf(record.params);
    renderEntries.push_back(std::move(entry));
}
