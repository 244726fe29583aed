// The player's command-line options. Without any, the player shows the
// launcher and plays demo.qdb from its own folder; --demo skips the launcher
// and plays a given archive, for users who start demos from a shell and for
// automated runs; --from starts either later in the demo; --capture renders
// the archive off screen into PNG frames or a video instead, whole or one
// shard of it; --join puts the shards of a video together.
#pragma once

#include "App/CaptureOptions.h"
#include "Resource/ResourceBudget.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommandLineOptions {
    enum class Action { Launcher, PlayDemo, Capture, Join, PrintMusic, ExportWeb, Help, Version, PrintOptions, Error };

    Action action = Action::Launcher;
    std::string demoPath;     // PlayDemo, Capture, PrintMusic, ExportWeb: a demo that passed CheckDemoArchive
    bool fullscreen = false;  // PlayDemo: start in full screen
    bool strict = false;      // PlayDemo, Capture, ExportWeb: the first error line ends the run (StrictMode.h)
    bool dev = false;         // PlayDemo: live development mode (demoPath is a folder)
    double from = 0;          // Launcher, PlayDemo: the demo second to start at
    std::string syncHost;     // PlayDemo with --dev --sync: the sync editor's host; empty: no link
    uint16_t syncPort = 0;
    int previewScale = 1;     // PlayDemo with --dev: buffers and picture drawn at 1/previewScale (1, 2 or 4)
    CaptureOptions capture;   // Capture
    std::string exportDir;    // ExportWeb: the folder to write
    std::string joinOut;      // Join: the video to make
    std::vector<std::string> joinParts;  // Join: readable files, in any order
    // Launcher, PlayDemo, Capture: bytes of GPU memory and decoded pixels the
    // demo may take (--resource-budget, in MiB).
    uint64_t resourceBudget = ResourceBudget::kDefaultBytes;
    std::string error;        // Error: one line for the user, without line end
};

// Reads argv[1..argc-1]. Checks that the demo archive can be read, is not
// damaged and holds demo.lua, so that a wrong path fails before any window
// opens.
CommandLineOptions ParseCommandLine(int argc, const char* const* argv);

