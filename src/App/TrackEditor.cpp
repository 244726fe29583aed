/*
 * Edits sync tracks from the keyboard with a cursor of row and column. Digits and similar
 * characters collect into a typed buffer, naming mode collects a new track's name, and the
 * remaining keys are looked up in the key table. Every key change and track addition goes through
 * a stack of edits that records the earlier state, which is how Undo restores it. A status line
 * carries the result of the last action. Saving writes the document first, then rewrites the track
 * files that already exist.
 */
#include "App/TrackEditor.h"

#include "App/KeyTable.h"
#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Resource/SyncDocumentWriter.h"
#include "Resource/SyncTrackFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>

namespace {

// Of a row: more than a sample of the music for rows of 2.3 ms and longer.
constexpr double kRowTolerance = 0.01;

// The whole of typed as a finite float, or none.
std::optional<float> ParseValue(const std::string& typed)
{
    // std::from_chars takes the whole text or nothing here. "1.5x" and a leading '+' are refused,
    // and isfinite refuses "inf" and "nan".
    float value = 0;
    const char* end = typed.data() + typed.size();
    const auto [at, error] = std::from_chars(typed.data(), end, value);
    if (error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

int TrackRowAt(const SyncTempo& tempo, double t)
{
    // The small tolerance lets a time that rounding puts just before a row count as that row.
    // Example: 11.995 plus 0.01 floors to 12. Negative rows become 0, and huge ones are capped at
    // INT_MAX.
    const double row = std::floor(tempo.RowAt(t) + kRowTolerance);
    return row > 0 ? int(std::min(row, double(INT_MAX))) : 0;
}

void TrackEditor::SetGrid(const SyncTempo& tempo, int rowCount)
{
    // At least 1, so Shift with the row keys always moves the cursor.
    rowsPerBeat = std::max(tempo.rowsPerBeat, 1);
    rows = std::max(rowCount, 0);
    // With no rows the cursor row is left as it is.
    if (rows > 0)
        row = std::min(row, rows - 1);
}

void TrackEditor::SetReadOnly(bool on)
{
    readOnly = on;
    if (on) {  // the editor's keys win: what was begun here is dropped
        typed.clear();
        naming = false;
    }
}

void TrackEditor::Follow(int to)
{
    // Without a known row count, only the lower bound 0 applies.
    row = std::clamp(to, 0, rows > 0 ? rows - 1 : INT_MAX);
}

size_t TrackEditor::Column() const
{
    // column can point past the end after tracks are removed. It is clamped when read rather than
    // stored, so adding tracks back restores the old position.
    return tracks.Count() == 0 ? 0 : std::min(column, tracks.Count() - 1);
}

SyncTrack* TrackEditor::CursorTrack()
{
    if (tracks.Count() == 0) {
        status = "no track yet: N adds one";
        return nullptr;
    }
    return &tracks[Column()];
}

bool TrackEditor::OnKeyDown(int key, bool shift, bool ctrl)
{
    if (readOnly)
        return false;
    if (naming)
        return OnNameKey(key, shift);
    // '.' begins no number: alone it still steps a frame.
    const char c = ctrl ? 0 : TypedChar(key, shift, false);
    // A '.' is appended only after something is already typed. Ctrl suppresses typing entirely, so
    // Ctrl combinations always reach the table keys.
    if (c && (c != '.' || !typed.empty())) {
        typed += c;
        return true;
    }
    return OnTableKey(key, shift, ctrl);
}

bool TrackEditor::OnNameKey(int key, bool shift)
{
    const KeyInfo* bound = FindKey(key, true, false, true);
    // A key with no binding in naming mode is treated as typing.
    const KeyAction action = bound ? bound->action : KeyAction::TrackType;
    if (action == KeyAction::TrackSetKey) {
        AddTrack();
    } else if (action == KeyAction::TrackCancel) {
        naming = false;
        typed.clear();
    } else if (action == KeyAction::TrackErase) {
        if (!typed.empty())
            typed.pop_back();
    } else if (const char c = TypedChar(key, shift, true)) {
        typed += c;
    }
    return true;
}

bool TrackEditor::OnTableKey(int key, bool shift, bool ctrl)
{
    const KeyInfo* bound = FindKey(key, true, ctrl, true);
    // Keys not bound for the track view are left to the caller.
    if (!bound || !bound->trackView)
        return false;
    switch (bound->action) {
    case KeyAction::TrackRowUp: MoveRow(shift ? -rowsPerBeat : -1); break;
    case KeyAction::TrackRowDown: MoveRow(shift ? rowsPerBeat : 1); break;
    case KeyAction::TrackColumnLeft: MoveColumn(-1); break;
    case KeyAction::TrackColumnRight: MoveColumn(1); break;
    case KeyAction::TrackErase:
    case KeyAction::TrackCancel:
        if (typed.empty())
            return false;  // Backspace and Escape as without the view
        if (bound->action == KeyAction::TrackErase)
            typed.pop_back();
        else
            typed.clear();
        break;
    case KeyAction::TrackSetKey: SetTypedKey(); break;
    case KeyAction::TrackCycleInterpolation: CycleInterpolation(); break;
    case KeyAction::TrackDeleteKey: DeleteKey(); break;
    case KeyAction::TrackAddTrack:
        naming = true;
        typed.clear();
        break;
    case KeyAction::TrackUndo: Undo(); break;
    case KeyAction::TrackSave: Save(); break;
    default: return false;
    }
    return true;
}

void TrackEditor::MoveRow(int by)
{
    // Computed in 64 bits so that a jump of a beat near INT_MAX cannot overflow int.
    Follow(int(std::clamp(int64_t(row) + by, int64_t(0), int64_t(INT_MAX))));
}

void TrackEditor::MoveColumn(int by)
{
    // With no tracks the column stays where it was.
    if (tracks.Count() > 0)
        column = size_t(std::clamp(int64_t(Column()) + by, int64_t(0), int64_t(tracks.Count() - 1)));
}

void TrackEditor::PutCursorOn(const std::string& name)
{
    // The last track with the name wins. If no track has it, the column is unchanged.
    for (size_t i = 0; i < tracks.Count(); ++i)
        if (tracks[i].Name() == name)
            column = i;
}

// Always acts on the cursor row. It pushes the row's earlier key, or its absence, before changing
// the track, so Undo can put back exactly that.
void TrackEditor::Change(SyncTrack& track, const std::optional<SyncKey>& key)
{
    const SyncKey* before = track.KeyAt(row);
    edits.push_back({track.Name(), row, before ? std::optional<SyncKey>(*before) : std::nullopt, false});
    if (key)
        track.SetKey(*key);
    else
        track.DeleteKey(row);
}

void TrackEditor::SetTypedKey()
{
    if (typed.empty())
        return;
    const std::optional<float> value = ParseValue(typed);
    if (!value)
        status = "not a number: " + typed;
    // The typed text is dropped even when it is not a number, and the status keeps the rejected
    // text.
    typed.clear();
    SyncTrack* track = value ? CursorTrack() : nullptr;
    if (!track)
        return;
    const SyncKey* old = track->KeyAt(row);
    // A new value keeps the row's interpolation. Example: typing 0.5 over a Linear key gives 0.5
    // with Linear. A row without a key gets Step.
    Change(*track, SyncKey{row, *value, old ? old->interpolation : SyncInterpolation::Step});
    status.clear();
}

void TrackEditor::CycleInterpolation()
{
    SyncTrack* track = CursorTrack();
    const SyncKey* old = track ? track->KeyAt(row) : nullptr;
    if (!old) {
        if (track)
            status = "no key here to change";
        return;
    }
    SyncKey key = *old;
    // Steps to the next interpolation, and the last one wraps round to the first.
    key.interpolation = SyncInterpolation((int(key.interpolation) + 1) % kSyncInterpolations);
    Change(*track, key);
    status = std::string("interpolation ") + SyncInterpolationName(key.interpolation);
}

void TrackEditor::DeleteKey()
{
    SyncTrack* track = CursorTrack();
    if (track && track->KeyAt(row))
        Change(*track, std::nullopt);
    else if (track)
        status = "no key here to remove";
}

void TrackEditor::AddTrack()
{
    // Copied before typed is cleared below.
    const std::string name = typed;
    naming = false;
    typed.clear();
    if (name.empty())
        return;
    // An existing name only moves the cursor and records no edit, so Undo never removes a track it
    // did not add.
    if (!tracks.Find(name)) {
        tracks.FindOrAdd(name);
        edits.push_back({name, row, std::nullopt, true});
    }
    PutCursorOn(name);
    status.clear();
}

// Puts the cursor where the edit was, so what changed back is in sight.
void TrackEditor::Undo()
{
    if (edits.empty()) {
        status = "nothing to undo";
        return;
    }
    const Edit edit = std::move(edits.back());
    edits.pop_back();
    status.clear();
    // Edits are undone last first, so any keys set on an added track are undone before the track
    // itself is removed.
    if (edit.addedTrack) {
        tracks.Remove(edit.track);
        return;
    }
    SyncTrack* track = tracks.Find(edit.track);
    if (!track)
        return;  // read again from its files without it
    if (edit.before)
        track->SetKey(*edit.before);
    else
        track->DeleteKey(edit.row);
    PutCursorOn(edit.track);
    Follow(edit.row);
}

void TrackEditor::SetFiles(const std::string& inFolder, const std::string& document, const std::string& base)
{
    folder = inFolder;
    documentName = document;
    trackBase = base;
}

// The tracks exported before keep their files, rewritten: the next read
// would take their old keys over the document's otherwise.
bool TrackEditor::SaveTrackFiles()
{
    // Keeps going after a failure so the other files are still written. It returns false if any
    // file fails.
    bool saved = true;
    for (const SyncTrack& track : tracks) {
        const std::string name = SyncTrackFileName(trackBase, track.Name());
        std::error_code error;
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        // Only files that already exist, with names that stay inside the folder, are rewritten. No
        // new track file is ever created here.
        if (!SyncTrackFileNameStaysInside(name) || !std::filesystem::exists(path, error))
            continue;
        std::string why;
        if (!WriteSyncTrackFile(folder, name, track, why)) {
            LogError("Cannot save sync track '%s': %s", Aster::Printable(track.Name()).c_str(),
                     Aster::Printable(why).c_str());
            saved = false;
        }
    }
    return saved;
}

void TrackEditor::Save()
{
    const std::string path = (std::filesystem::path(folder) / documentName).string();
    // Track files are written only after the document has been written, because || stops at the
    // document's failure.
    if (!WriteSyncDocument(path, tracks, rows) || !SaveTrackFiles()) {
        status = "cannot save " + documentName + " (see the log)";
        return;
    }
    status = "saved " + documentName;
    LogInfo("track view: saved %zu tracks to %s", tracks.Count(), Aster::Printable(path).c_str());
}
