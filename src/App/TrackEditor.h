// The track view's editor (--dev, T): a cursor on the demo's sync tracks, a
// column per track and a row of the beat grid, the keys that move it and
// edit the key under it, the undo of each edit, and the save of the tracks
// as the sync document. It draws nothing (TrackView does) and moves no
// clock: the session seeks the demo to the cursor's row while paused and
// has the cursor follow the time while playing.
#pragma once

#include "Core/SyncTempo.h"
#include "Core/SyncTracks.h"

#include <optional>
#include <string>
#include <vector>

class TrackEditor {
public:
    explicit TrackEditor(SyncTracks& tracks) : tracks(tracks) {}
    TrackEditor(const TrackEditor&) = delete;
    TrackEditor& operator=(const TrackEditor&) = delete;

    // The grid: Shift moves a beat of the tempo's rows; rows (0: the demo
    // never ends) bounds the cursor and is the document's length.
    void SetGrid(const SyncTempo& tempo, int rows);
    // Where Ctrl+S writes, relative to folder: the sync document, and the
    // .track files named from trackBase (SyncTrackFile.h) of the tracks
    // that have one there already, since theirs would win on the next read.
    void SetFiles(const std::string& folder, const std::string& documentName, const std::string& trackBase);
    // True while a sync editor is connected: its keys win and the view only
    // shows, leaving every key to the others.
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly; }

    // A key pressed while the view shows (KeyTable.h); false when it leaves
    // the key to the other keys. While a track's name is typed it takes
    // every key.
    bool OnKeyDown(int key, bool shift, bool ctrl);
    // Puts the cursor on row: the time moved.
    void Follow(int row);

    // The cursor; the column is the track's index, 0 without tracks.
    size_t Column() const;
    int Row() const { return row; }
    // What is typed: a key's value, or while Naming the new track's name.
    const std::string& Typed() const { return typed; }
    bool Naming() const { return naming; }
    // The editor's last word for the view: a save, a refused value.
    const std::string& Status() const { return status; }

private:
    // An edit as undo needs it: the key at row of track before the edit
    // (none: there was none), or a track that was added.
    struct Edit {
        std::string track;
        int row = 0;
        std::optional<SyncKey> before;
        bool addedTrack = false;
    };

    bool OnNameKey(int key, bool shift);
    bool OnTableKey(int key, bool shift, bool ctrl);
    void MoveRow(int rows);
    void MoveColumn(int columns);
    SyncTrack* CursorTrack();
    void PutCursorOn(const std::string& trackName);
    // Replaces the key at the cursor with key (none: deletes it), for undo.
    void Change(SyncTrack& track, const std::optional<SyncKey>& key);
    void SetTypedKey();
    void CycleInterpolation();
    void DeleteKey();
    void AddTrack();
    void Undo();
    void Save();
    bool SaveTrackFiles();

    SyncTracks& tracks;
    int rowsPerBeat = SyncTempo().rowsPerBeat;
    int rows = 0;
    std::string folder;
    std::string documentName;
    std::string trackBase;
    bool readOnly = false;
    size_t column = 0;
    int row = 0;
    std::string typed;
    bool naming = false;
    std::string status;
    std::vector<Edit> edits;  // the last one undoes first
};

// The row the cursor follows at demo time t: a row that a seek to its time
// lands a hair before (the music's clock counts samples) is still that row.
int TrackRowAt(const SyncTempo& tempo, double t);
