// The demo's beat grid and sync tracks: demo.lua's Sync table, the track
// files it names, and the values the tracks and the grid give each frame
// (the uniforms of SyncUniforms and "beat").
#include "Demo/Demo.h"

#include "Core/PrintableText.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/ScriptHost.h"
#include "Resource/SyncDocument.h"
#include "Resource/SyncTrackFile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kDefaultSyncFile = "sync.rocket";

std::string Shown(const std::string& name)
{
    return Aster::Printable(name);
}

// Track files name folders with "/", archive entries with "\".
std::string ArchiveName(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string FileName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// A field of the Sync table as a number in [low, high] (whole when whole is
// set); def when absent, or with one line when it is something else.
double SyncNumber(ScriptHost& host, const char* field, double low, double high, bool whole, double def)
{
    const ScriptValue value = host.Evaluate("return Sync.%s", field);
    if (value.kind == ScriptValue::Kind::Nil && !value.failed)
        return def;
    const double number = value.AsNumber();
    if (value.numeric && number >= low && number <= high && (!whole || number == std::floor(number)))
        return number;
    LogWarning("demo.lua: Sync.%s = %s is not %s from %g to %g: %g is used", field,
               Aster::Printable(value.failed ? std::string("(an error)") : value.AsText()).c_str(),
               whole ? "a whole number" : "a number", low, high, def);
    return def;
}

}  // namespace

void Demo::LoadSync(ScriptHost& host)
{
    const std::string type = host.Evaluate("return type(Sync)").AsText();
    hasTempo = type == "table";
    tempo = SyncTempo{};
    syncFile = kDefaultSyncFile;
    if (type != "table" && type != "nil" && !host.LimitTripped())
        LogWarning("demo.lua: Sync is a %s, not a table: the demo has no tempo", Shown(type).c_str());
    if (!hasTempo)
        return;
    tempo.bpm = SyncNumber(host, "bpm", 1, 10000, false, tempo.bpm);
    tempo.rowsPerBeat = int(SyncNumber(host, "rows_per_beat", 1, 1024, true, tempo.rowsPerBeat));
    tempo.beatsPerBar = int(SyncNumber(host, "beats_per_bar", 1, 1024, true, tempo.beatsPerBar));
    tempo.offset = SyncNumber(host, "offset", -86400, 86400, false, tempo.offset);
    const ScriptValue file = host.Evaluate("return Sync.file");
    if (file.kind == ScriptValue::Kind::String && SyncTrackFileNameStaysInside(file.text) &&
        file.text.find('\\') == std::string::npos)
        syncFile = file.text;
    else if (file.kind != ScriptValue::Kind::Nil || file.failed)
        LogWarning("demo.lua: Sync.file = %s is not a file name inside the demo (\"/\" between folders, no \"..\"): "
                   "%s is used", Shown(file.failed ? std::string("(an error)") : file.AsText()).c_str(),
                   kDefaultSyncFile);
}

std::string Demo::SyncBase() const
{
    const std::string extension = ".rocket";
    const size_t n = syncFile.size();
    if (n > extension.size() && syncFile.compare(n - extension.size(), extension.size(), extension) == 0)
        return syncFile.substr(0, n - extension.size());
    return syncFile;
}

// Every track of the files into read, the document's first; a track's
// .track file replaces the document's keys for it.
void Demo::ReadSyncFiles(std::vector<SyncTrack>& read)
{
    const DemoArchive& archive = context.Archive();
    const std::string document = baseDir + ArchiveName(syncFile);
    if (const ArchiveEntry* entry = archive.Find(document)) {
        DemoContext::Loading loading(context, document, true);
        std::string error;
        if (!ReadSyncDocument({entry->data, entry->size}, read, error))
            LogError("%s: %s; the demo plays with the tracks that read", Shown(document).c_str(), error.c_str());
    }
    const std::string base = FileName(baseDir) + SyncBase();
    for (const ArchiveEntry& entry : archive.Entries()) {
        const std::string file = FileName(std::string(entry.name));
        std::string name;
        if (!SyncTrackNameOf(base, file, name))
            continue;
        auto same = std::find_if(read.begin(), read.end(), [&](const SyncTrack& t) { return t.Name() == name; });
        SyncTrack track(name);
        std::string error;
        const std::string entryName(entry.name);
        DemoContext::Loading loading(context, entryName, true);
        if (!ReadSyncTrackFile({entry.data, entry.size}, track, error))
            LogError("%s: %s; %s", Shown(entryName).c_str(), error.c_str(),
                     same != read.end() ? "the track plays as the document keys it" : "the track is left out");
        else if (same != read.end())
            *same = std::move(track);
        else
            read.push_back(std::move(track));
    }
}

bool Demo::IsSyncFile(const std::string& archiveName) const
{
    std::string track;
    return archiveName == baseDir + ArchiveName(syncFile) ||
           SyncTrackNameOf(FileName(baseDir) + SyncBase(), FileName(archiveName), track);
}

bool Demo::HoldsSyncFiles() const
{
    for (const ArchiveEntry& entry : context.Archive().Entries())
        if (IsSyncFile(std::string(entry.name)))
            return true;
    return false;
}

// A save of the document or a .track file, in --dev.
void Demo::ReloadSyncTracks()
{
    reloads.Note("sync tracks " + Shown(baseDir + ArchiveName(syncFile)));
    ReadSyncTracks();
    MapTracks();
}

// The tracks of the files, where each track already held keeps its place
// (an editor link numbers them) and one the files no longer hold loses its
// keys. Without a tempo no file is read; while an editor is connected its
// keys stand.
void Demo::ReadSyncTracks()
{
    if (syncEditorConnected)
        return;
    std::vector<SyncTrack> read;
    if (hasTempo)
        ReadSyncFiles(read);
    else if (HoldsSyncFiles())
        LogWarning("%sdemo.lua has no Sync table, so the demo's sync tracks (%s and its .track files) are not read",
                   Shown(baseDir).c_str(), kDefaultSyncFile);
    for (SyncTrack& track : tracks)
        track.Clear();
    for (SyncTrack& track : read)
        tracks.FindOrAdd(track.Name()) = std::move(track);
}
