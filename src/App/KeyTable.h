// The player's keys, written once: the window and the live mode dispatch
// on this table and the help text lists it.
#pragma once

#include <span>
#include <string>

enum class KeyAction {
    Quit,
    ToggleFullscreen,
    PauseResume,
    StepBack,
    StepForward,
    BarBack,
    BarForward,
    FrameBack,
    FrameForward,
    GoToStart,
    SetLoopStart,
    SetLoopEnd,
    ClearLoop,
    ReloadAll,
    ToggleOverlay,
    ToggleTrackView,
    CyclePreviewScale,
    TrackRowUp,
    TrackRowDown,
    TrackColumnLeft,
    TrackColumnRight,
    TrackType,
    TrackErase,
    TrackSetKey,
    TrackCycleInterpolation,
    TrackDeleteKey,
    TrackAddTrack,
    TrackCancel,
    TrackUndo,
    TrackSave,
};

struct KeyInfo {
    int key;           // virtual-key code (Platform/VirtualKeys.h)
    const char* name;  // as the help names it
    KeyAction action;
    bool devOnly;      // only with --dev
    const char* help;
    bool trackView = false;  // only while the track view shows; then found before the others
    bool ctrl = false;       // a track view's row: with Ctrl held, and otherwise not
};

// The key of the rows that stand for every key TypedChar turns into a
// character: they are listed, never found.
constexpr int kTypedKeys = -1;

std::span<const KeyInfo> PlayerKeys();

// The entry of key, or null; with dev false, keys of --dev alone are not
// found. With trackView the track view's rows come first: where they share
// a key with the others, theirs wins, unless Ctrl is held where the row
// wants none (Ctrl+Left steps a beat there too).
const KeyInfo* FindKey(int key, bool dev, bool ctrl = false, bool trackView = false);

// The character key types in the track view (with Shift held or not): for
// a value, a digit, '-' or '.'; for a track's name also a letter, '_' and
// ':'. 0 for any other key.
char TypedChar(int key, bool shift, bool name);

// The keys for --help, lines ending in '\n'.
std::string KeyHelp();
