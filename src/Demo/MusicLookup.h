// Finding the music file a demo names the way Windows, where demos are
// made, finds it: relative to the demo's folder, the working directory; `\`
// and `/` both separate folders; and a part of the name that does not exist
// as written stands for the one entry whose name differs from it only in the
// case of the letters A to Z. Opening the file is left to the caller.
#pragma once

#include <string>

// False, with one log line, when the name would leave the demo's folder (an
// absolute path, a drive letter, a ".." step) or a part of it matches two
// entries or more, naming them. Otherwise `path` is the name with "/"
// between its parts, each found part spelled as on disk; a part that
// matches nothing stays as written, so opening the path fails and says so.
bool FindMusicFile(const std::string& name, std::string& path);

// False, with one log line, when the real location of path (every symlink
// resolved) lies outside folder's: a link in a downloaded demo must not carry
// the player to any file on the machine. A path that leads nowhere passes:
// opening it fails and says so.
bool MusicStaysInside(const std::string& path, const std::string& folder);

// The music file `name` names, as the player opens it: found by
// FindMusicFile from the working directory (the demo's folder) or, when it
// is not there, from `fallback` ("../": a demo folder's music may lie
// beside the folder; empty: none), and checked by MusicStaysInside against
// the folder it was found in. False, with one log line, when refused.
bool LocateMusic(const std::string& name, const std::string& fallback, std::string& path);
