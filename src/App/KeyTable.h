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
};

struct KeyInfo {
    int key;           // virtual-key code (Platform/VirtualKeys.h)
    const char* name;  // as the help names it
    KeyAction action;
    bool devOnly;      // only with --dev
    const char* help;
};

std::span<const KeyInfo> PlayerKeys();

// The entry of key, or null; with dev false, keys of --dev alone are not found.
const KeyInfo* FindKey(int key, bool dev);

// The keys for --help, lines ending in '\n'.
std::string KeyHelp();
