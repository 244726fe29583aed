// Live development (--dev): the demo folder is watched and each save is
// applied at the next frame, the demo time and the music going on; keys move
// along the timeline (by seconds, frames, and with a tempo by beats and
// bars), pause, loop a span, and edit the sync tracks in the track view.
#pragma once

#include "App/TrackEditor.h"
#include "Demo/SyncEditorLink.h"
#include "Platform/FolderWatcher.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Demo;

// "full", "1/2", "1/4": a preview scale as the overlay and the log show it.
std::string PreviewScaleText(int scale);

class DevSession {
public:
    // Watches folder, the demo folder demo loads from: made before the load,
    // from then on the demo's effects delete their programs when replaced.
    // DemoLoaded follows the load.
    DevSession(Demo& demo, const std::string& folder);
    void DemoLoaded();
    // --sync: links the loaded demo to the sync editor at host:port.
    void LinkSyncEditor(const std::string& host, uint16_t port);
    DevSession(const DevSession&) = delete;
    DevSession& operator=(const DevSession&) = delete;

    // Before each frame: applies what was saved since the last one and what
    // the sync editor sent, wraps the time back into the loop span, or
    // without one pauses on the last frame once the time reaches it.
    void BeforeFrame();
    // A key of --dev (KeyTable.h); false for other keys. While the track
    // view shows, its keys come first.
    bool OnKeyDown(int key);
    // True when the key's press went to the track view, which may have
    // typed it into a name: the key is no one else's then.
    bool OnKeyUp(int key);

    // Re-reads the folder and rebuilds the whole demo (key R).
    void ReloadAll();

    // Saves and R presses applied so far (a failed one included).
    int Reloads() const { return reloads; }
    const SyncEditorLink* Link() const { return link.get(); }  // null without --sync
    bool HasLoop() const { return loopEnd > loopStart; }
    double LoopStart() const { return loopStart; }
    double LoopEnd() const { return loopEnd; }
    bool OverlayShown() const { return overlayShown; }
    bool TrackViewShown() const { return trackViewShown; }
    const TrackEditor& Editor() const { return trackEditor; }
    // The beat grid of the track view: the demo's tempo, or without a Sync
    // table the default one (125 bpm, 8 rows a beat), so the view still
    // works.
    SyncTempo Tempo() const;
    // The error and warning lines of the demo (its context's problems), each
    // behind its "[ERR]" or "[WRN]" and each once: a file's lines from its
    // last load, which stay until it loads again, and what the last reload
    // logged besides; the first ones, which name the cause, and the count of
    // those left out.
    std::vector<std::string> Problems() const;
    int ProblemsLeftOut() const;

private:
    void Reload(const std::set<std::string>& names, bool wholeFolder = false);
    void ReloadChanged();
    void LogApplied(const std::set<std::string>& names, bool read, uint32_t start) const;
    std::map<std::string, size_t> EntryFingerprints() const;
    std::set<std::string> ChangedSince(const std::map<std::string, size_t>& before) const;
    bool ReadFolder(const std::set<std::string>* changed = nullptr);  // null: the whole folder
    bool IsDemoFile(const std::string& path) const;
    void NoteEntryNames();
    double LastFrame() const;
    void SeekTo(double seconds);
    void StepFrame(double frames);
    // To the next (direction 1) or previous (-1) line of every beats-th
    // beat; nothing without a tempo.
    void StepBeats(int direction, int beats);
    // The time of the row nearest t with a tempo; t without one.
    double NearestRow(double t) const;
    void ForgetProblems();
    bool OnTrackViewKey(int key);
    void CyclePreviewScale();
    void NoteSync();

    Demo& demo;
    std::string folder;
    FolderWatcher watcher;
    bool shift = false;
    bool control = false;
    bool overlayShown = true;
    bool trackViewShown = false;
    TrackEditor trackEditor;
    std::set<int> keysToTrackView;  // pressed, and taken by the track view
    double loopStart = 0;
    double loopEnd = 0;  // not above loopStart: no loop
    int reloads = 0;
    std::set<std::string> entryNames;  // of the archive as last read
    std::unique_ptr<SyncEditorLink> link;  // --sync
};
