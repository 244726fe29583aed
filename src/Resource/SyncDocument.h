// The sync editor's document, read: <sync rows="N"><tracks><track
// name="..."><key row="R" value="V" interpolation="0..3"/>... Elements and
// attributes it does not know are passed over; keys may come in any order,
// and a repeated row (or track) keeps the last. Writing the document is the
// track view's.
#pragma once

#include "Core/SyncTrack.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads the document's tracks into tracks, in document order. False, with
// error set to one line's worth of what is wrong, when the XML does not
// parse, its root is no <sync> or it declares entities (tracks then stays
// empty), or a track holds a key with a negative row, a value that is not a
// finite number or an interpolation past 3, or lacks its name: such a track
// is left out, and tracks holds the others.
bool ReadSyncDocument(std::span<const uint8_t> bytes, std::vector<SyncTrack>& tracks, std::string& error);
