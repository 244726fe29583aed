// The sync editor's protocol, the demo's side of it, on bytes: what the
// demo sends (the greeting, GET_TRACK, SET_ROW) and the messages it reads
// (the editor's greeting, then SET_KEY, DELETE_KEY, SET_ROW, PAUSE,
// SAVE_TRACKS). Integers are big-endian. A track's index is the order of
// the demo's GET_TRACK requests on the connection, from 0, so one
// SyncEditorProtocol serves one connection. The socket and what the
// messages do to a demo are left to others (SyncEditorLink).
#pragma once

#include "Core/SyncTrack.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Longer track names are not sent: the editor would refuse them.
constexpr size_t kSyncMaxNameBytes = size_t(1) << 20;

struct SyncEditorCommand {
    enum class Kind : uint8_t { SetKey = 0, DeleteKey = 1, SetRow = 3, Pause = 4, SaveTracks = 5 };

    Kind kind = Kind::SaveTracks;
    uint32_t track = 0;  // SetKey, DeleteKey: the index of a GET_TRACK request
    SyncKey key;         // SetKey; DeleteKey and SetRow use key.row alone
    bool pause = false;  // Pause: true pauses, false plays
};

class SyncEditorProtocol {
public:
    enum class Result {
        Greeting,   // the editor's greeting came: commands follow
        Command,    // command holds the next message
        NeedMore,   // what has come ends in the middle of a message
        Malformed,  // error says what is wrong; the connection is of no more use
    };

    static void PutGreeting(std::vector<uint8_t>& out);
    // GET_TRACK for name, whose index is TracksAsked() before the call.
    // False, putting nothing, for a name past kSyncMaxNameBytes.
    bool PutGetTrack(const std::string& name, std::vector<uint8_t>& out);
    static void PutSetRow(uint32_t row, std::vector<uint8_t>& out);
    uint32_t TracksAsked() const { return tracksAsked; }

    // Keeps bytes that arrived for Next.
    void Feed(std::span<const uint8_t> bytes);
    // The next message, the greeting first. Rows past the int range, a
    // value that is not finite, an interpolation past 3, an unknown command
    // byte and a track index never asked for are Malformed.
    Result Next(SyncEditorCommand& command, std::string& error);
    // Bytes of a message not whole yet: a connection lost now was lost in
    // the middle of it.
    bool MidMessage() const { return start < received.size(); }

private:
    Result NextCommand(SyncEditorCommand& command, std::string& error);

    std::vector<uint8_t> received;
    size_t start = 0;  // of the first message not read yet
    bool greeted = false;
    uint32_t tracksAsked = 0;
};
