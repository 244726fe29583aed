// Live development (--dev): the demo folder is watched and each save is
// applied at the next frame, the demo time and the music going on; keys move
// along the timeline, pause, and loop a span.
#pragma once

#include "Platform/FolderWatcher.h"

#include <string>

class Demo;

class DevSession {
public:
    // Watches folder, the demo folder demo was loaded from.
    DevSession(Demo& demo, const std::string& folder);

    // Before each frame: applies what was saved since the last one, and
    // wraps the time back into the loop span.
    void BeforeFrame();
    // A timeline key (see CommandLineHelp); false for other keys.
    bool OnKeyDown(int key);
    void OnKeyUp(int key);

    // Re-reads the folder and rebuilds the whole demo (key R).
    void ReloadAll();

    bool HasLoop() const { return loopEnd > loopStart; }
    double LoopStart() const { return loopStart; }
    double LoopEnd() const { return loopEnd; }
    bool OverlayShown() const { return overlayShown; }

private:
    bool ReadFolder();
    void SeekTo(double seconds);

    Demo& demo;
    std::string folder;
    FolderWatcher watcher;
    bool shift = false;
    bool overlayShown = true;
    double loopStart = 0;
    double loopEnd = 0;  // not above loopStart: no loop
};
