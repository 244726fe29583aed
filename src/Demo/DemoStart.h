// The demo start shared by live play, capture and the soak tool: where a
// demo is found, and its load. The launcher plays demo.qdb from the
// executable's folder; --demo names any archive, and its folder takes the
// executable's place (the music file is read from there). --demo may also
// name a demo folder: its loose files play as the archive qdbpack would make
// of them, and the music is looked up in the folder, then beside it.
#pragma once

#include <string>

class Demo;

// The one file of a web export the player reads besides the music: a demo
// archive of the records (Demo::LoadRecords) and the files they name. A
// folder holding it and no demo.lua plays from it, without any script.
inline constexpr const char* kExportDataFile = "demo.data";

struct DemoLocation {
    std::string folder;                // empty: the executable's folder
    std::string archive = "demo.qdb";  // relative to folder; empty: folder is a demo folder

    bool IsDemoFolder() const { return archive.empty(); }
};

// The location of the archive file or demo folder at path (absolute or
// relative to the current directory).
DemoLocation DemoLocationOf(const std::string& path);

// Whether path is a demo archive the player can start: a readable file,
// not damaged, holding demo.lua; or a folder holding demo.lua, or an
// export's data file. False with one line for the user in
// error. Reads the file without touching any demo's archive.
bool CheckDemoArchive(const std::string& path, std::string& error);

// Makes location.folder the working directory (a folder that cannot be
// entered is ignored: the archive and the music are then looked up where we
// are), opens the archive (or reads the demo folder) into the demo's
// context and runs its demo.lua into demo. False, with error set to one
// line for the user, when the archive cannot be opened or holds no
// demo.lua; the demo then holds whatever could be loaded. A folder of a web
// export is built from its data file's records instead.
bool LoadDemo(Demo& demo, const DemoLocation& location, std::string& error);

// The music file the demo at location names, as the player would open it
// (MusicLookup.h), relative to location.folder: demo.lua is run in the
// script sandbox for its soundfile and nothing else is loaded. Makes
// location.folder the working directory. Empty when the demo names no
// music; false, with one log line, when its script cannot be read or the
// music is refused.
bool FindDemoMusic(const DemoLocation& location, std::string& path);
