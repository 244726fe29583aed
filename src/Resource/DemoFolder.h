// A demo folder: the loose files a demo is made of, read as the archive
// qdbpack makes of them. qdbpack packs with it and the player plays a folder
// through it, so a folder and its archive hold the same entries.
//
// A symlink could carry a file from anywhere on the machine into an archive
// meant for strangers, so each one is looked at and noted: a link to a file
// inside the folder is read under the link's name; a link to a folder inside
// is not followed (its files are read where they really are); a link whose
// target lies outside the folder, or that leads nowhere, fails the read, or
// with skipOutsideLinks is skipped with a warning. The notes speak of
// packing, as the folder is read as the archive qdbpack packs of it.
#pragma once

#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One line for the user about a symlink met on the way.
struct DemoFolderNote {
    bool warning = false;  // a link skipped; otherwise what was done with it
    std::string text;
};

struct DemoFolderContents {
    std::vector<uint8_t> archive;        // the archive's bytes, entries in byte-wise order of the names
    size_t fileCount = 0;                // entries in archive
    std::vector<DemoFolderNote> notes;   // one per symlink, in path order; kept when the read fails
    std::string musicName;               // the soundfile demo.lua names; empty without one
    bool musicFound = false;             // musicName is a file of the folder (left out of archive)
};

// What a folder's archive keeps between its reads in live development.
struct DemoFolderHeld {
    std::string musicName;       // the music left out of the archive (DemoFolderContents)
    std::vector<uint8_t> spare;  // the block of the archive replaced last: the next is laid out in it
};

struct DemoFolderRules {
    std::string skip;               // a file left out (an archive being written into the folder)
    bool skipOutsideLinks = false;  // skip links leading outside instead of failing
    // Ends the line refusing a link that leads outside: what the refusal stops.
    std::string outsideLinkRefusal = "the folder does not play (a demo holds its own files)";
    uint64_t maxBytes = 0;  // the files' total may not pass it (the demo's resource budget); 0: no bound
};

// Reads every file below dir as an entry named by its path below dir with
// "\" between folders, in byte-wise order of the names, symlinks as above:
// the archive is laid out once and each file read straight into its place.
// The music demo.lua names is left out: it is played as a loose file. False,
// with one line for the user in error, when a file cannot be read, is no
// regular file, its name holds a "\", a symlink is refused, or the files
// together pass rules.maxBytes (the line names the largest). Control
// characters in the names of notes and problems are escaped. May throw
// std::filesystem::filesystem_error when the folder changes while it is
// read.
bool ReadDemoFolder(const std::string& dir, DemoFolderContents& contents, std::string& error,
                    const DemoFolderRules& rules = {});

// Replaces archive with the archive of dir's files (see ReadDemoFolder),
// logging the notes; the files may take at most maxBytes together (0: no
// bound). False, with one line for the user in error, when the folder
// cannot be read; archive then stays as it was. held, when given, is
// brought up to date with the new archive.
bool OpenDemoFolder(const std::string& dir, DemoArchive& archive, std::string& error, uint64_t maxBytes = 0,
                    DemoFolderHeld* held = nullptr);

// archive, the archive of dir's files, again after the files named (archive
// names) were saved, moved or removed: only they are read again, every
// other entry is taken from archive as it is, into held's spare block (a
// fresh block of the whole archive at every save costs more in new pages
// than the copy). A folder among the names, or a demo.lua that names other
// music than held (the old music then comes in, the new one goes), reads
// the whole folder again (OpenDemoFolder). False as OpenDemoFolder; archive
// then stays as it was.
bool UpdateDemoFolder(const std::string& dir, DemoArchive& archive, const std::set<std::string>& names,
                      DemoFolderHeld& held, std::string& error, uint64_t maxBytes = 0);

// The music a demo.lua text names (its soundfile, read as the demo's load
// reads it), run in the script sandbox with an allowance of its own; empty
// without one.
std::string SoundfileOf(const std::string& script);
