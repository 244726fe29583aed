// Writing the sync editor's XML document of tracks, the file it opens and
// saves (sync.rocket by default): the track view's save, which the editor
// can then open. Reading it is left to the demo's load.
#pragma once

#include "Core/SyncTracks.h"

#include <string>

// The document of tracks, keys in row order, on a grid of rows rows (more
// when a key lies past them). Names are XML-escaped; values are written as
// the shortest text that reads back as the same float.
std::string SyncDocumentText(const SyncTracks& tracks, int rows);

// Writes the document to path through a temporary file and a rename, so a
// watcher or the editor never reads half of it. False, with one error line,
// and path untouched, when writing fails.
bool WriteSyncDocument(const std::string& path, const SyncTracks& tracks, int rows);
