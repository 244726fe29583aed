// The running demo: the records read from demo.lua (render buffers, scenes,
// processes, render entries, effects) and the execution of one frame. It
// holds its context (DemoContext) and its clock with the music and the
// spectrum (DemoClock). Loading happens once; afterwards only the clock,
// the spectrum value and the scenes' own state move.
//
// Demo.cpp holds the life cycle, DemoLoad.cpp the description read from
// demo.lua, DemoRecordsLoad.cpp the description as records, DemoBuild.cpp
// the scenes and effects both build, DemoFrame.cpp the frame execution,
// DemoReload.cpp the live development reloads, DemoSync.cpp the beat grid
// and the sync tracks read, DemoSyncValues.cpp their values each frame.
#pragma once

#include "Demo/DemoClock.h"
#include "Demo/DemoContext.h"
#include "Demo/DemoRecords.h"
#include "Demo/ProcessEntry.h"
#include "Demo/RenderEntry.h"
#include "Demo/SyncUniforms.h"
#include "Demo/ReloadBookkeeping.h"
#include "Core/Matrix4.h"
#include "Core/SyncTempo.h"
#include "Core/SyncTracks.h"
#include "Resource/ResourceBudget.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Effect;
class FrameBufferObject;
class RenderBuffer;
class RenderContext;
class ScriptHost;
class TextureCache;

namespace Aster {
class Scene;
}

// Told between the resources of a demo start: done of total steps so far;
// false stops the start.
using LoadProgress = std::function<bool(int done, int total)>;

class Demo {
public:
    // resourceBudget: the bytes of GPU memory (render buffers, textures) and
    // decoded image pixels the demo may take; what would pass it is skipped
    // with one log line.
    explicit Demo(RenderContext& renderContext, uint64_t resourceBudget = ResourceBudget::kDefaultBytes);
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Releases the music, the spectrum history and every loaded object (the
    // tempo and the sync tracks too), and gives their share of the resource
    // budget back.
    void Reset();
    // What the demo owns besides its records: its archive, its scripts'
    // allowance, its effect programs' fate and its log sinks.
    DemoContext& Context() { return context; }
    const DemoContext& Context() const { return context; }

    // Reads the description script from the context's archive and loads
    // what it declares. True when the script was found, whatever it
    // contained.
    bool LoadScript(const std::string& scriptName);

    // The description as the player built it, every object named, with the
    // effect sources the demo read: what the web export carries in place of
    // the scripts. The music is left for the export to name.
    DemoRecords Records() const;
    // Builds the description from records as LoadScript builds it from
    // demo.lua, running no script: the context's archive holds the scene,
    // animation and image files, the effects are the records' sources, and
    // the music is records.music in the working directory. Reports progress
    // as LoadScript does.
    void LoadRecords(const DemoRecords& records);
    // LoadRecords from the records entry (kRecordsEntry) of the context's
    // archive, a data file of the web export. False, with error set to one
    // line for the user, when it holds no records this player reads.
    bool LoadExportedRecords(std::string& error);

    // Called before LoadScript: the start reports to progress between its
    // resources, one step per Scene entry and per render entry's effect in
    // LoadScript, per render entry drawn and for the frame at 0 in WarmUp.
    // done rises by one each time; total only shrinks (the Render table's
    // skipped entries leave the plan); WarmUp's last report is (total,
    // total) and drops progress, so reloads report nothing. Once progress
    // returns false the resource in hand is the last: LoadScript loads no
    // more and opens no music, WarmUp draws no more, and LoadStopped() is
    // true.
    void SetLoadProgress(LoadProgress progress) { loadProgress = std::move(progress); }
    bool LoadStopped() const { return loadStopped; }

    // The clock with its music and spectrum. Before LoadScript, a capture
    // leaves the music to itself and a demo folder names where else its
    // music may lie (DemoClock).
    DemoClock& Clock() { return clock; }
    const DemoClock& Clock() const { return clock; }

    // Live development: the context's archive now holds new versions of
    // the files named in changed (archive names). demo.lua rebuilds the
    // description, keeping the buffers, scenes and effects whose files did
    // not change; an effect file rebuilds its effect; any other file reloads
    // the scenes whose folder holds it; the sync document or a .track file
    // reads the tracks again. Time and music go on untouched. What
    // fails to load (a script error, an effect that does not build, a scene
    // that does not read) keeps the last good version; its error is then
    // ReloadError() (empty after a reload without one).
    void Reload(const std::set<std::string>& changed);
    // Rebuilds everything from the archive, keeping nothing but the clock
    // and the render buffers the description still declares alike; what
    // fails keeps its last good version, as with a save.
    void ReloadAll();
    const std::string& ReloadError() const { return reloads.Error(); }
    // What the last reload built again ("description demo.lua", "scene cube",
    // "effect post.fx"), in order, its failures included.
    const std::vector<std::string>& Reloaded() const { return reloads.Reloaded(); }

    void Resize(int w, int h);

    // Live development's preview scale (1, 2 or 4), kept in the context:
    // from now on every render buffer is made at 1/scale of its declared
    // size, and between BeginScreen and EndScreen the entries aimed at the
    // screen draw into a target of 1/scale of the window, which EndScreen
    // stretches over the window (linearly filtered). The script, the
    // records and the budget keep the declared sizes; the time, the music
    // and everything loaded stay. What the buffers held is gone.
    void SetPreviewScale(int scale);
    int PreviewScale() const { return context.PreviewScale(); }
    // Around the frame's Render on a window; at full scale they do nothing.
    // A driver that cannot stretch a frame falls back to full scale, with a
    // line in the log.
    void BeginScreen();
    void EndScreen();

    // Draws every render entry once at its start time, then the frame at 0,
    // all into one pixel, before the clock runs.
    void WarmUp();
    void Update(double t);
    void Render(double t);

    double endTime = 0;  // the demo's length; 0: it never ends by itself

    // The beat grid demo.lua's Sync table sets, or null without one.
    const SyncTempo* Tempo() const { return hasTempo ? &tempo : nullptr; }
    // The sync document's name (Sync.file, "sync.rocket" by default),
    // relative to demo.lua's folder with "/" between folders, and the base
    // of the .track files beside it (the name without ".rocket").
    const std::string& SyncDocumentName() const { return syncFile; }
    std::string SyncBase() const;
    // The sync tracks read from the demo's track files; editors change
    // their keys between frames.
    SyncTracks& Tracks() { return tracks; }
    const SyncTracks& Tracks() const { return tracks; }
    // Maps the tracks to uniforms again, after tracks were added (an
    // editor link, the track view): one error line for each track left out.
    void MapTracks();
    // The vec4 uniforms the demo's effects declare (as far as they are
    // loaded and drawn) that nothing sets: no player uniform, constant,
    // material value or track. The ones a maker is about to key.
    std::vector<std::string> UnsetUniforms() const;
    // While a sync editor is connected its keys win: the uniforms nothing
    // sets are not warned about, and saved track files are not read over
    // the tracks' keys.
    void SetSyncEditorConnected(bool connected) { syncEditorConnected = connected; }
    bool SyncEditorConnected() const { return syncEditorConnected; }

    // Read access for the window and for tests.
    int Width() const { return width; }
    int Height() const { return height; }
    const std::string& BaseDir() const { return baseDir; }
    RenderBuffer* FindBuffer(const std::string& name) const;
    Aster::Scene* FindScene(const std::string& name) const;
    Effect* FindEffect(const std::string& name) const;
    // What the screen entries draw into at a preview scale below full;
    // null at full scale.
    const FrameBufferObject* ScreenTarget() const { return screenTarget.get(); }
    size_t BufferCount() const { return buffers.size(); }
    size_t SceneCount() const { return scenes.size(); }
    size_t EffectCount() const { return effects.size(); }
    const ResourceBudget& Budget() const { return budget; }
    const TextureCache& Textures() const { return *textures; }
    const std::vector<std::unique_ptr<ProcessEntry>>& Processes() const { return processes; }
    const std::vector<std::unique_ptr<RenderEntry>>& RenderEntries() const { return renderEntries; }

private:
    // The script sees this screen whatever the window's size; the window
    // size is applied after loading.
    static constexpr int kScriptScreenWidth = 1920;
    static constexpr int kScriptScreenHeight = 1080;
    // Larger targets than any driver offers would only fail inside GL, or
    // take gigabytes of memory first.
    static constexpr int kMaxBufferSide = 16384;
    // What one scene entry takes besides its files (its renderer, draw list
    // and GPU buffers), charged to the budget so that thousands of entries
    // stop at it with a line each, not at the system's memory.
    static constexpr uint64_t kSceneBytes = uint64_t(256) << 10;

    void LoadDescription(ScriptHost& host);
    // The Sync table: tempo, hasTempo and the document's name (DemoSync.cpp).
    void LoadSync(ScriptHost& host);
    void ReadSyncTracks();
    void ReadSyncFiles(std::vector<SyncTrack>& read);
    void ReloadSyncTracks();
    // The archive name is the sync document's or a .track file's.
    bool IsSyncFile(const std::string& archiveName) const;
    bool HoldsSyncFiles() const;
    // The values of the frame at t, before the processes run.
    void EvaluateSync(double t);
    // The steps still to come: one per Scene entry, two per render entry
    // (its effect, its warm-up draw) and the frame at 0.
    void PlanLoadSteps(int sceneEntries, int renderEntries);
    // One more step done, told to loadProgress; false once the start is
    // stopped.
    bool LoadStepDone();
    void FinishLoadSteps();
    // changed null: take over nothing.
    bool RebuildDescription(const std::set<std::string>* changed);
    void ReloadEffect(const std::string& name);
    void ReloadScene(const std::string& name);
    void ReleaseBuffers(std::map<std::string, std::unique_ptr<RenderBuffer>>& dropped);
    void ForgetProblemsOfDroppedFiles();
    bool SceneUses(const Aster::Scene& scene, const std::set<std::string>& sceneFiles) const;
    std::set<std::string> SceneFilesOf(const std::set<std::string>& changed) const;
    void LoadBuffers(ScriptHost& host);
    void LoadScenes(ScriptHost& host);
    bool LoadScene(ScriptHost& host, int index);
    void LoadProcesses(ScriptHost& host);
    void DecodeTexturesAhead();
    void LoadRenderEntries(ScriptHost& host);
    void LoadEffects();
    // The records' counterparts of the readers above.
    void AddBuffer(const BufferRecord& record);
    bool AddScene(const SceneRecord& record);
    void AddProcess(const ProcessRecord& record);
    void AddRender(const RenderRecord& record);
    std::vector<NamedParam> ParamsOf(const std::vector<ParamRecord>& records) const;
    void LoadEffect(const RenderEntry& entry);
    void ReportProcessNames(int index, const std::string& sceneName, const ProcessEntry& process) const;
    // targetName "": the entry has no target table.
    void ReportRenderNames(int index, const std::string& sceneName, const std::string& targetName,
                           const RenderEntry& entry) const;
    bool IsAnimated(const Aster::Scene* scene) const;

    // The uniforms the player sets on every draw: its own (with a tempo
    // "beat" too), and those the tracks set.
    std::set<std::string> PlayerOwnUniforms() const;
    std::set<std::string> UniformsSetByPlayer() const;
    // What the draws of an entry's effect set, and whether an entry draws
    // a scene with it.
    bool EntryEffectSets(const Effect& effect, std::set<std::string>& set) const;
    // The effects of the materials of the entry's scene, with what their
    // draws set.
    std::map<const Effect*, std::set<std::string>> MaterialEffectSets(const RenderEntry& entry) const;
    // The mistakes that would otherwise show only as a wrong picture
    // (DemoMistakes.cpp), each one error line: a span that ends before it
    // starts, a constant's name past what the player keeps, a uniform that
    // nothing sets, a scene that lies wholly outside its camera's depth
    // range where it is first drawn.
    void ReportSpan(const char* table, int index, double start, double end) const;
    void ReportLongNames(const char* table, int index, const std::vector<NamedParam>& params) const;
    void ReportEntryEffects() const;
    void ReportEntryEffect(const Effect& effect) const;
    // At the first draw of a scene since it was loaded or the description
    // was: its materials' effects' uniforms and its depth range, at the
    // frame it is drawn in. Scenes never updated yet wait for a later draw.
    void CheckFirstDraw(const RenderEntry& entry);
    void AddSceneNames(const Aster::Scene& scene, std::set<std::string>& names) const;

    void UpdateProcess(ProcessEntry& process, const Vector4* spectrum, double t);
    // Scenes a reload built anew see again the last update each process
    // gave the one they replace, in the order they came.
    void ReplayLastUpdates();
    std::unique_ptr<Aster::Scene> MakeScene(const std::string& name, const std::string& path);
    void RunEntry(const RenderEntry& entry, double t);  // t: while the entry is active
    // The screen entries' target at a preview scale below full; none at full.
    void MakeScreenTarget();
    void DrawScene(const RenderEntry& entry, float localTime);
    void SetEffectParams(const RenderEntry& entry, Effect& effect, float localTime);
    void Clear(const RenderEntry& entry);

    RenderContext& renderContext;
    DemoContext context;  // the textures and scenes borrow its archive and scripts
    ResourceBudget budget;
    uint64_t sceneCharge = 0;  // what the description's scenes took from budget
    std::unique_ptr<TextureCache> textures;  // shared by the scenes, so declared before them
    DemoClock clock;
    int width = 1920;
    int height = 1080;
    std::unique_ptr<FrameBufferObject> screenTarget;  // at a preview scale below full (MakeScreenTarget)
    std::map<std::string, std::unique_ptr<RenderBuffer>> buffers;
    std::map<std::string, std::unique_ptr<Aster::Scene>> scenes;
    std::vector<std::unique_ptr<ProcessEntry>> processes;
    std::vector<std::unique_ptr<RenderEntry>> renderEntries;
    std::string baseDir;
    std::map<std::string, std::unique_ptr<Effect>> effects;
    std::map<std::string, std::string> bufferFormats;  // name -> what the script declared

    SyncTempo tempo;
    bool hasTempo = false;
    SyncTracks tracks;
    Vector4 beat;  // what "uniform vec4 beat" holds: at the last Update
    std::string syncFile = "sync.rocket";
    SyncUniforms syncUniforms;
    bool syncEditorConnected = false;

    uint64_t updates = 0;  // process updates so far, numbering each entry's last

    LoadProgress loadProgress;  // empty: nobody watches the start
    int loadStepsDone = 0;
    int loadStepsTotal = 1;
    bool loadStopped = false;
    ReloadBookkeeping reloads;
    // Scenes whose first draw since their load is still to come, for
    // CheckFirstDraw; a frame only looks them up and erases them.
    std::set<const Aster::Scene*> scenesToCheck;
};
