#include "App/DevSession.h"

#include "App/KeyTable.h"
#include "Core/PrintableText.h"
#include "Demo/Demo.h"
#include "Platform/Log.h"
#include "Platform/TickCount.h"
#include "Platform/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double kStep = 1;        // seconds per Left/Right
constexpr double kShiftStep = 10;  // with Shift
constexpr double kFrameStep = 1.0 / 60;  // per , and .: a frame at the capture's default rate
constexpr size_t kProblemLines = 8;
constexpr int kSmallestPreview = 4;  // P cycles down to a quarter a side
// A time the clock gives (a sample of the music) may lie a hair before the
// beat line it was sought to; so close to a line counts as on it, in beats.
constexpr double kLineSlack = 1e-3;

// Watcher paths use "/", archive names "\".
std::string ArchiveName(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::string PreviewScaleText(int scale)
{
    return scale == 1 ? "full" : "1/" + std::to_string(scale);
}

DevSession::DevSession(Demo& demo, const std::string& folder)
    : demo(demo), folder(folder), trackEditor(demo.Tracks())
{
    watcher.Watch(folder);
    demo.Context().SetPrograms(EffectPrograms::DeletedWithEffect);  // every save replaces effects
}

void DevSession::DemoLoaded()
{
    NoteEntryNames();
    NoteSync();
}

SyncTempo DevSession::Tempo() const
{
    return demo.Tempo() ? *demo.Tempo() : SyncTempo();
}

// The track view's grid (the tempo, and rows up to the last frame) and its
// files, beside demo.lua: demo.lua may have changed either.
void DevSession::NoteSync()
{
    const SyncTempo tempo = Tempo();
    trackEditor.SetGrid(tempo, demo.endTime > 0 ? TrackRowAt(tempo, LastFrame()) + 1 : 0);
    std::string scriptFolder = demo.BaseDir();
    std::replace(scriptFolder.begin(), scriptFolder.end(), '\\', '/');
    trackEditor.SetFiles(folder, scriptFolder + demo.SyncDocumentName(), scriptFolder + demo.SyncBase());
}

void DevSession::LinkSyncEditor(const std::string& host, uint16_t port)
{
    link = std::make_unique<SyncEditorLink>(demo, folder, host, port);
}

std::vector<std::string> DevSession::Problems() const
{
    std::vector<std::string> lines = demo.Context().Problems().Lines();
    if (lines.size() > kProblemLines)
        lines.resize(kProblemLines);
    return lines;
}

int DevSession::ProblemsLeftOut() const
{
    return int(std::max(demo.Context().Problems().Lines().size(), kProblemLines) - kProblemLines);
}

// What was logged outside any file's load (the folder read, the frames)
// belongs to the last reload; each file's own problems stay until it loads
// again.
void DevSession::ForgetProblems()
{
    demo.Context().Problems().Forget("");
}

// A file the demo had, or has now; not an editor's temporary file that
// came and went within one frame.
bool DevSession::IsDemoFile(const std::string& path) const
{
    std::error_code error;
    return entryNames.count(ArchiveName(path)) || std::filesystem::exists(folder + "/" + path, error);
}

void DevSession::NoteEntryNames()
{
    entryNames.clear();
    for (const ArchiveEntry& entry : demo.Context().Archive().Entries())
        entryNames.insert(std::string(entry.name));
}

// A hash of each entry's bytes, by name.
std::map<std::string, size_t> DevSession::EntryFingerprints() const
{
    std::map<std::string, size_t> fingerprints;
    for (const ArchiveEntry& entry : demo.Context().Archive().Entries())
        fingerprints[std::string(entry.name)] =
            std::hash<std::string_view>()({reinterpret_cast<const char*>(entry.data), entry.size});
    return fingerprints;
}

// The entries added, removed or changed since the fingerprints were taken.
std::set<std::string> DevSession::ChangedSince(const std::map<std::string, size_t>& before) const
{
    std::set<std::string> changed;
    const std::map<std::string, size_t> now = EntryFingerprints();
    for (const auto& [name, fingerprint] : now) {
        auto old = before.find(name);
        if (old == before.end() || old->second != fingerprint)
            changed.insert(name);
    }
    for (const auto& [name, fingerprint] : before)
        if (!now.count(name))
            changed.insert(name);
    return changed;
}

bool DevSession::ReadFolder(const std::set<std::string>* changed)
{
    if (!demo.Context().ReadFolderAgain(folder, demo.Budget().Limit(), changed))
        return false;
    NoteEntryNames();
    return true;
}

// Every event of one frame, an editor's temporary file and rename included,
// gives one reload.
void DevSession::BeforeFrame()
{
    std::set<std::string> names;
    for (const std::string& path : watcher.TakeChanges())
        if (IsDemoFile(path))
            names.insert(ArchiveName(path));
    const bool foldersAdded = watcher.TakeFoldersAdded();
    if (watcher.TakeOverflow())
        ReloadChanged();
    else if (!names.empty() || foldersAdded)
        Reload(names, foldersAdded);
    if (link)
        link->BeforeFrame();
    const double t = demo.Clock().GetTime();
    if (HasLoop() && (t >= loopEnd || t < loopStart)) {
        demo.Clock().Seek(loopStart);
    } else if (!HasLoop() && demo.endTime > 0 && t > LastFrame()) {
        demo.Clock().SetPaused(true);  // the last frame stays on screen, not the black past the end
        demo.Clock().Seek(LastFrame());
    }
    trackEditor.SetReadOnly(demo.SyncEditorConnected());
    trackEditor.Follow(TrackRowAt(Tempo(), demo.Clock().GetTime()));
}

// Only the files saved are read again, unless a folder came in.
void DevSession::Reload(const std::set<std::string>& names, bool wholeFolder)
{
    ForgetProblems();
    const uint32_t start = GetTickCountMs();
    const bool read = ReadFolder(wholeFolder ? nullptr : &names);
    if (read)
        demo.Reload(names);
    NoteSync();
    ++reloads;
    LogApplied(names, read, start);
}

// One line a reload: what was saved, what that built again and how long
// it took.
void DevSession::LogApplied(const std::set<std::string>& names, bool read, uint32_t start) const
{
    std::string saved, built;
    for (const std::string& name : names)
        saved += (saved.empty() ? "" : ", ") + Aster::Printable(name);
    for (const std::string& what : read ? demo.Reloaded() : std::vector<std::string>())
        built += (built.empty() ? "" : ", ") + what;
    LogInfo("%s: reloaded %s in %u ms", saved.c_str(), built.empty() ? "nothing" : built.c_str(),
            GetTickCountMs() - start);
}

// Events were lost, so the saves among them are unknown: the folder is read
// again whole and each file that changed is reloaded as a save of it would
// be (keeping what fails at its last good version).
void DevSession::ReloadChanged()
{
    LogInfo("more files changed at once than the folder watcher could follow: reading %s again whole",
            Aster::Printable(folder).c_str());
    const std::map<std::string, size_t> before = EntryFingerprints();
    ForgetProblems();
    const uint32_t start = GetTickCountMs();
    std::set<std::string> changed;
    const bool read = ReadFolder();
    if (read) {
        changed = ChangedSince(before);
        demo.Reload(changed);
    }
    NoteSync();
    ++reloads;
    LogApplied(changed, read, start);
}

void DevSession::ReloadAll()
{
    ForgetProblems();
    const uint32_t start = GetTickCountMs();
    const bool read = ReadFolder();
    if (read)
        demo.ReloadAll();
    NoteSync();
    ++reloads;
    LogApplied({"R"}, read, start);
}

// The demo's last frame, where the timeline stops: at the end time itself
// the entries that end there no longer draw.
double DevSession::LastFrame() const
{
    return std::max(0.0, demo.endTime - kFrameStep);
}

void DevSession::SeekTo(double seconds)
{
    demo.Clock().Seek(std::clamp(seconds, 0.0, demo.endTime > 0 ? LastFrame() : std::max(seconds, 0.0)));
}

void DevSession::StepFrame(double frames)
{
    demo.Clock().SetPaused(true);
    SeekTo(demo.Clock().GetTime() + frames * kFrameStep);
}

void DevSession::StepBeats(int direction, int beats)
{
    const SyncTempo* tempo = demo.Tempo();
    if (!tempo)
        return;
    const double at = tempo->BeatAt(demo.Clock().GetTime()) / beats;
    const double line = direction > 0 ? std::floor(at + kLineSlack) + 1 : std::ceil(at - kLineSlack) - 1;
    SeekTo(tempo->TimeOfBeat(line * beats));
}

double DevSession::NearestRow(double t) const
{
    const SyncTempo* tempo = demo.Tempo();
    return tempo ? tempo->TimeOfRow(std::round(tempo->RowAt(t))) : t;
}

// Full, a half, a quarter a side, and full again.
void DevSession::CyclePreviewScale()
{
    const int scale = demo.PreviewScale() >= kSmallestPreview ? 1 : demo.PreviewScale() * 2;
    demo.SetPreviewScale(scale);
    LogInfo("preview scale %s", PreviewScaleText(scale).c_str());
}

// A cursor moved while paused takes the demo along; a track added (or its
// adding undone) is mapped to its uniform for the next frame.
bool DevSession::OnTrackViewKey(int key)
{
    const int row = trackEditor.Row();
    const size_t tracks = demo.Tracks().Count();
    if (!trackEditor.OnKeyDown(key, shift, control))
        return false;
    if (trackEditor.Row() != row && demo.Clock().IsPaused())
        SeekTo(Tempo().TimeOfRow(trackEditor.Row()));
    if (demo.Tracks().Count() != tracks)
        demo.MapTracks();
    keysToTrackView.insert(key);
    return true;
}

bool DevSession::OnKeyDown(int key)
{
    if (key == VirtualKey::Shift || key == VirtualKey::Control) {
        (key == VirtualKey::Shift ? shift : control) = true;
        return true;
    }
    if (trackViewShown && OnTrackViewKey(key))
        return true;
    const KeyInfo* bound = FindKey(key, true, control);
    if (!bound)
        return false;
    const double step = shift ? kShiftStep : kStep;
    const bool byBeat = control && demo.Tempo();
    switch (bound->action) {
    case KeyAction::PauseResume: demo.Clock().SetPaused(!demo.Clock().IsPaused()); break;
    case KeyAction::StepBack: byBeat ? StepBeats(-1, 1) : SeekTo(demo.Clock().GetTime() - step); break;
    case KeyAction::StepForward: byBeat ? StepBeats(1, 1) : SeekTo(demo.Clock().GetTime() + step); break;
    case KeyAction::BarBack: StepBeats(-1, demo.Tempo() ? demo.Tempo()->beatsPerBar : 1); break;
    case KeyAction::BarForward: StepBeats(1, demo.Tempo() ? demo.Tempo()->beatsPerBar : 1); break;
    case KeyAction::FrameBack: StepFrame(-1); break;
    case KeyAction::FrameForward: StepFrame(1); break;
    case KeyAction::GoToStart: SeekTo(0); break;
    case KeyAction::SetLoopStart: loopStart = NearestRow(demo.Clock().GetTime()); break;
    case KeyAction::SetLoopEnd: loopEnd = NearestRow(demo.Clock().GetTime()); break;
    case KeyAction::ClearLoop: loopStart = loopEnd = 0; break;
    case KeyAction::ReloadAll: ReloadAll(); break;
    case KeyAction::ToggleOverlay: overlayShown = !overlayShown; break;
    case KeyAction::ToggleTrackView: trackViewShown = !trackViewShown; break;
    case KeyAction::CyclePreviewScale: CyclePreviewScale(); break;
    case KeyAction::TrackRowUp:  // the track view's, found only while it shows
    case KeyAction::TrackRowDown:
    case KeyAction::TrackColumnLeft:
    case KeyAction::TrackColumnRight:
    case KeyAction::TrackType:
    case KeyAction::TrackErase:
    case KeyAction::TrackSetKey:
    case KeyAction::TrackCycleInterpolation:
    case KeyAction::TrackDeleteKey:
    case KeyAction::TrackAddTrack:
    case KeyAction::TrackCancel:
    case KeyAction::TrackUndo:
    case KeyAction::TrackSave:
    case KeyAction::Quit:
    case KeyAction::ToggleFullscreen: return false;  // the window's own
    }
    return true;
}

bool DevSession::OnKeyUp(int key)
{
    if (key == VirtualKey::Shift)
        shift = false;
    else if (key == VirtualKey::Control)
        control = false;
    return keysToTrackView.erase(key) > 0;
}
