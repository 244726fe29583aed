#include "Demo/SyncEditorLink.h"

#include "Core/PrintableText.h"
#include "Demo/Demo.h"
#include "Platform/Log.h"
#include "Platform/TickCount.h"
#include "Resource/SyncTrackFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

constexpr uint32_t kRetryMs = 1000;

using Kind = SyncEditorCommand::Kind;
using Result = SyncEditorProtocol::Result;

}  // namespace

SyncEditorLink::SyncEditorLink(Demo& demo, const std::string& folder, const std::string& host, uint16_t port)
    : demo(demo), folder(folder), address(host + ":" + std::to_string(port))
{
    std::string error;
    if (!client.Resolve(host, port, error)) {
        LogWarning("--sync %s: %s, so no sync editor can be reached", Aster::Printable(address).c_str(),
                   error.c_str());
        state = State::Unusable;
        return;
    }
    LogInfo("looking for a sync editor at %s, once a second", Aster::Printable(address).c_str());
}

void SyncEditorLink::BeforeFrame()
{
    if (!HasTempo())
        return;
    if (state == State::Waiting)
        TryConnect();
    if (state == State::Connecting)
        FinishConnect();
    if (state == State::Greeting || state == State::Linked)
        Read();
    if (state == State::Linked)
        TellRow();
    if (state == State::Greeting || state == State::Linked)
        Flush();
}

// A demo without a Sync table reads no tracks and sets no uniform from
// them, so keys from the editor would change nothing: the link waits, with
// one line saying what to add, until a save of demo.lua gives it one.
bool SyncEditorLink::HasTempo()
{
    if (demo.Tempo()) {
        toldNoTempo = false;
        return true;
    }
    if (state == State::Linked || state == State::Greeting || state == State::Connecting) {
        client.Close();
        demo.SetSyncEditorConnected(false);
        state = State::Waiting;
        attempted = false;
    }
    if (!toldNoTempo && state != State::Unusable)
        LogWarning("sync editor at %s: demo.lua has no Sync table, so the editor is not linked until it has one "
                   "(Sync = {} keys at 125 bpm, 8 rows a beat)", Aster::Printable(address).c_str());
    toldNoTempo = true;
    return false;
}

// A local port nobody listens on refuses at once; that is the usual
// answer while the editor is not started, so it is not worth a line.
void SyncEditorLink::TryConnect()
{
    const uint32_t now = GetTickCountMs();
    if (attempted && now - lastAttempt < kRetryMs)
        return;
    attempted = true;
    lastAttempt = now;
    std::string error;
    if (client.StartConnect(error))
        state = State::Connecting;
}

void SyncEditorLink::FinishConnect()
{
    std::string error;
    const TcpClient::Status status = client.Poll(error);
    if (status == TcpClient::Status::Closed)
        state = State::Waiting;
    if (status != TcpClient::Status::Connected)
        return;
    protocol = SyncEditorProtocol();
    message.clear();
    SyncEditorProtocol::PutGreeting(message);
    client.Queue(message);
    state = State::Greeting;
}

void SyncEditorLink::Read()
{
    received.clear();
    std::string lost;
    const bool open = client.Receive(received, lost);
    protocol.Feed(received);
    SyncEditorCommand command;
    std::string error;
    while (true) {
        const Result result = protocol.Next(command, error);
        if (result == Result::NeedMore)
            break;
        if (result == Result::Malformed)
            return Drop(error, true);
        if (result == Result::Greeting)
            Greeted();
        else
            Apply(command);
    }
    if (open)
        return;
    if (protocol.MidMessage())
        Drop("the connection was lost in the middle of a message", true);
    else if (state == State::Greeting)
        Drop("it closed the connection without greeting", true);
    else
        Drop(lost.empty() ? "it closed the connection" : lost, false);
}

// The editor sends every key it holds for each track asked for, so the
// tracks start empty: its keys replace those the files gave.
void SyncEditorLink::Greeted()
{
    state = State::Linked;
    lastDrop.clear();
    lastRowTold = -1;
    asked.clear();
    message.clear();
    const size_t tracksBefore = demo.Tracks().Count();
    for (const std::string& name : NamesToAsk()) {
        if (!protocol.PutGetTrack(name, message)) {
            LogWarning("sync editor at %s: track '%s...' is not asked for: its name is longer than %zu bytes",
                       Aster::Printable(address).c_str(), Aster::Printable(name.substr(0, 32)).c_str(),
                       kSyncMaxNameBytes);
            continue;
        }
        asked.push_back(name);
        demo.Tracks().FindOrAdd(name).Clear();
    }
    client.Queue(message);
    demo.SetSyncEditorConnected(true);
    if (demo.Tracks().Count() != tracksBefore)
        demo.MapTracks();
    LogInfo("connected to the sync editor at %s; tracks asked for: %zu", Aster::Printable(address).c_str(),
            asked.size());
}

// Every track of the demo, in its order, then every uniform its effects
// read that nothing sets (the ones a maker is about to key), each name once.
std::vector<std::string> SyncEditorLink::NamesToAsk() const
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const SyncTrack& track : demo.Tracks())
        if (seen.insert(track.Name()).second)
            names.push_back(track.Name());
    for (const std::string& uniform : demo.UnsetUniforms())
        if (seen.insert(uniform).second)
            names.push_back(uniform);
    return names;
}

void SyncEditorLink::Apply(const SyncEditorCommand& command)
{
    switch (command.kind) {
    case Kind::SetKey: DemoTrack(command.track).SetKey(command.key); break;
    case Kind::DeleteKey: DemoTrack(command.track).DeleteKey(command.key.row); break;
    case Kind::SetRow: SeekToRow(command.key.row); break;
    case Kind::Pause: demo.Clock().SetPaused(command.pause); break;
    case Kind::SaveTracks: SaveTracks(); break;
    }
}

// Found by name: the demo numbers its tracks its own way. Greeted added
// every track asked for, and the demo drops none.
SyncTrack& SyncEditorLink::DemoTrack(uint32_t index)
{
    return demo.Tracks().FindOrAdd(asked[index]);
}

void SyncEditorLink::SeekToRow(int row)
{
    demo.Clock().Seek(std::max(0.0, demo.Tempo()->TimeOfRow(row)));
    lastRowTold = row;  // the editor is there already
}

// The editor's cursor follows the demo row by row as it plays, and follows
// the --dev keys' seeks while it is paused. A seek to a row may land on the
// music's sample before it, a few thousandths of a row short: that is still
// the row, or the editor's cursor would be sent one row back.
void SyncEditorLink::TellRow()
{
    constexpr double kRowTolerance = 1e-3;
    const double row = std::floor(demo.Tempo()->RowAt(demo.Clock().GetTime()) + kRowTolerance);
    const int shown = int(std::clamp(row, 0.0, double(INT32_MAX)));  // the editor has no rows before 0
    if (shown == lastRowTold)
        return;
    lastRowTold = shown;
    message.clear();
    SyncEditorProtocol::PutSetRow(uint32_t(shown), message);
    client.Queue(message);
}

// The files go where the demo reads them: beside its sync document, named
// after it.
void SyncEditorLink::SaveTracks() const
{
    std::string scriptFolder = demo.BaseDir();
    std::replace(scriptFolder.begin(), scriptFolder.end(), '\\', '/');
    int saved = 0;
    for (const SyncTrack& track : demo.Tracks()) {
        const std::string file = scriptFolder + SyncTrackFileName(demo.SyncBase(), track.Name());
        std::string why;
        if (WriteSyncTrackFile(folder, file, track, why))
            ++saved;
        else
            LogWarning("sync editor: track '%s' is not saved: %s", Aster::Printable(track.Name()).c_str(),
                       Aster::Printable(why).c_str());
    }
    LogInfo("sync editor: saved %d of %zu tracks into %s", saved, demo.Tracks().Count(),
            Aster::Printable(folder).c_str());
}


void SyncEditorLink::Flush()
{
    std::string error;
    if (!client.Flush(error))
        Drop(error, false);
}

void SyncEditorLink::Drop(const std::string& why, bool malformed)
{
    const bool wasLinked = state == State::Linked;
    client.Close();
    demo.SetSyncEditorConnected(false);
    state = State::Waiting;
    lastAttempt = GetTickCountMs();
    const std::string shown = Aster::Printable(address);
    if (!malformed) {
        if (wasLinked)
            LogInfo("lost the sync editor at %s (%s); the demo goes on with its last keys, trying again once a "
                    "second", shown.c_str(), why.c_str());
        return;
    }
    const std::string line = "sync editor at " + shown + ": " + why;
    if (line != lastDrop)  // an editor that does it again at each attempt gets one line
        LogWarning("%s; connection dropped, trying again once a second", line.c_str());
    lastDrop = line;
}
