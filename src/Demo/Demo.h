// The running demo: the records read from demo.lua (render buffers, scenes,
// processes, render entries, effects), the clock with its music, and the
// execution of one frame. Loading happens once; afterwards only the clock,
// the spectrum value and the scenes' own state move.
//
// Demo.cpp holds the life cycle, DemoLoad.cpp the description, DemoClock.cpp
// the clock, music and spectrum, DemoFrame.cpp the frame execution.
#pragma once

#include "Demo/DemoContext.h"
#include "Demo/ProcessEntry.h"
#include "Demo/RenderEntry.h"
#include "Core/Matrix4.h"
#include "Resource/ResourceBudget.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Effect;
class Music;
class RenderBuffer;
class RenderContext;
class ScriptHost;
class Texture;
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

    // Releases the music, the spectrum history and every loaded object, and
    // gives their share of the resource budget back.
    void Reset();
    // What the demo owns besides its records: its archive, its scripts'
    // allowance, its effect programs' fate and its log sinks.
    DemoContext& Context() { return context; }
    const DemoContext& Context() const { return context; }

    // Reads the description script from the context's archive and loads
    // what it declares. True when the script was found, whatever it
    // contained.
    bool LoadScript(const std::string& scriptName);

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

    // Offline rendering (capture): called before LoadScript, it leaves the
    // music to the caller. The demo then opens no audio output and reads no
    // clock; MusicPath names the music file, and the caller times each
    // frame itself and hands its spectrum value to SetSpectrum before Update.
    void LeaveMusicToCaller() { musicLeftToCaller = true; }
    const std::string& MusicPath() const { return musicPath; }  // empty without music
    const std::string& MusicName() const { return musicName; }  // as demo.lua names it; empty: none
    // Called before LoadScript: a folder (relative to the working directory,
    // ending in "/") where the music is looked up when the working
    // directory does not hold it.
    void SetMusicFallback(const std::string& folder) { musicFallback = folder; }
    // From now on the active scenes see value as "fft", as they see the
    // music's spectrum in live play.
    void SetSpectrum(const Vector4& value);

    // Starts the clock and the music, once.
    void StartClock();
    // Demo seconds: the music's play position, or the tick clock without it.
    double GetTime();
    // Moves the clock to demo second `seconds`, and the music with it:
    // before StartClock, where the demo starts; afterwards, a jump.
    void Seek(double seconds);
    // Live development: stops the clock and the music where they are, or
    // lets them go on.
    void SetPaused(bool pause);
    bool IsPaused() const { return paused; }

    // Live development: the context's archive now holds new versions of
    // the files named in changed (archive names). demo.lua rebuilds the
    // description, keeping the buffers, scenes and effects whose files did
    // not change; an effect file rebuilds its effect; any other file reloads
    // the scenes whose folder holds it. Time and music go on untouched. What
    // fails to load (a script error, an effect that does not build, a scene
    // that does not read) keeps the last good version; its error is then
    // ReloadError() (empty after a reload without one).
    void Reload(const std::set<std::string>& changed);
    // Rebuilds everything from the archive, keeping nothing but the clock.
    void ReloadAll();
    const std::string& ReloadError() const { return reloadError; }

    void Resize(int w, int h);
    // Draws every render entry once at its start time, then the frame at 0,
    // all into one pixel, before the clock runs.
    void WarmUp();
    void Update(double t);
    void Render(double t);

    double endTime = 0;  // the demo's length; 0: it never ends by itself

    // Read access for the window and for tests.
    int Width() const { return width; }
    int Height() const { return height; }
    const std::string& BaseDir() const { return baseDir; }
    bool HasMusic() const { return music != nullptr; }
    const Vector4& GetSpectrumValue() const { return spectrumValue; }
    int HistoryLength() const { return historyLength; }
    RenderBuffer* FindBuffer(const std::string& name) const;
    Aster::Scene* FindScene(const std::string& name) const;
    Effect* FindEffect(const std::string& name) const;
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

    void LoadDescription(ScriptHost& host);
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
    void RetireTextures(std::vector<std::unique_ptr<Texture>> dropped);
    void FreeRetiredTextures();
    bool SceneUses(const Aster::Scene& scene, const std::set<std::string>& sceneFiles) const;
    std::set<std::string> SceneFilesOf(const std::set<std::string>& changed) const;
    void LoadBuffers(ScriptHost& host);
    void LoadScenes(ScriptHost& host);
    bool LoadScene(ScriptHost& host, int index);
    void LoadProcesses(ScriptHost& host);
    void LoadRenderEntries(ScriptHost& host);
    void LoadEffects();
    void LoadEffect(const RenderEntry& entry);
    void OpenMusic(ScriptHost& host);
    void ReportProcessNames(int index, const std::string& sceneName, const ProcessEntry& process) const;
    // targetName "": the entry has no target table.
    void ReportRenderNames(int index, const std::string& sceneName, const std::string& targetName,
                           const RenderEntry& entry) const;
    bool IsAnimated(const Aster::Scene* scene) const;

    void SampleSpectrum(double t);
    void UpdateProcess(const ProcessEntry& process, double t);
    void RunEntry(const RenderEntry& entry, double t);  // t: while the entry is active
    void DrawScene(const RenderEntry& entry, float localTime);
    void SetEffectParams(const RenderEntry& entry, Effect& effect, float localTime);
    void Clear(const RenderEntry& entry);

    RenderContext& renderContext;
    DemoContext context;  // the textures and scenes borrow its archive and scripts
    ResourceBudget budget;
    std::unique_ptr<TextureCache> textures;  // shared by the scenes, so declared before them
    std::unique_ptr<Music> music;
    std::string musicPath;
    std::string musicName;
    std::string musicFallback;
    bool musicLeftToCaller = false;
    bool spectrumFromCaller = false;  // SetSpectrum was called
    bool started = false;
    bool paused = false;
    int width = 1920;
    int height = 1080;
    double startTime = 0;
    double currentTime = 0;
    Vector4 spectrumValue;
    std::unique_ptr<Vector4[]> spectrumHistory;
    int historyLength = 0;
    std::map<std::string, std::unique_ptr<RenderBuffer>> buffers;
    std::map<std::string, std::unique_ptr<Aster::Scene>> scenes;
    std::vector<std::unique_ptr<ProcessEntry>> processes;
    std::vector<std::unique_ptr<RenderEntry>> renderEntries;
    std::string baseDir;
    std::map<std::string, std::unique_ptr<Effect>> effects;
    std::map<std::string, std::string> bufferFormats;  // name -> what the script declared

    LoadProgress loadProgress;  // empty: nobody watches the start
    int loadStepsDone = 0;
    int loadStepsTotal = 1;
    bool loadStopped = false;

    // While a rebuild runs: the previous objects it may take over, and the
    // files that changed.
    struct Kept {
        std::map<std::string, std::unique_ptr<RenderBuffer>> buffers;
        std::map<std::string, std::string> bufferFormats;
        std::map<std::string, std::unique_ptr<Aster::Scene>> scenes;
        std::map<std::string, std::unique_ptr<Effect>> effects;
        std::set<std::string> changed;
        std::set<std::string> sceneFiles;  // SceneFilesOf(changed)
    };
    std::unique_ptr<Kept> kept;
    // Textures a saved picture replaced, and the scenes that failed to
    // reload and may still borrow them (see FreeRetiredTextures).
    std::vector<std::unique_ptr<Texture>> retiredTextures;
    std::set<const Aster::Scene*> scenesOnRetiredTextures;
    std::string reloadError;
};
