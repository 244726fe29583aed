// The live link to a sync editor (--dev --sync), the demo being the
// editor's client. Once connected it asks for every track the demo has, so
// the editor's keys replace the tracks' and each change shows at the next
// frame (the demo reads no track file over them meanwhile); the editor seeks, pauses and plays the demo, is told each row the
// demo comes to, and has every track saved into the demo folder as its
// .track file. While no editor listens the link tries again once a second;
// a frame never waits on the network. Losing the editor leaves the demo
// with the last keys it sent.
#pragma once

#include "Core/SyncEditorProtocol.h"
#include "Core/SyncTrack.h"
#include "Platform/TcpClient.h"

#include <cstdint>
#include <string>
#include <vector>

class Demo;

class SyncEditorLink {
public:
    // folder: the demo folder SAVE_TRACKS writes into. Looks host up once
    // (a host name may wait for the name server): a host that has no
    // address gives one line and a link that never connects.
    SyncEditorLink(Demo& demo, const std::string& folder, const std::string& host, uint16_t port);
    SyncEditorLink(const SyncEditorLink&) = delete;
    SyncEditorLink& operator=(const SyncEditorLink&) = delete;

    // Before each frame: connects (again) when it is time, applies what the
    // editor sent since the last frame, tells the editor the row and writes
    // what is queued for it. Never waits.
    void BeforeFrame();

    bool Connected() const { return state == State::Linked; }

private:
    enum class State {
        Waiting,     // for the next attempt
        Connecting,  // the TCP connect goes on
        Greeting,    // the demo greeted; the editor's greeting is awaited
        Linked,
        Unusable,    // the host has no address
    };

    bool HasTempo();
    void TryConnect();
    void FinishConnect();
    void Read();
    void Greeted();
    std::vector<std::string> NamesToAsk() const;
    void Apply(const SyncEditorCommand& command);
    SyncTrack& DemoTrack(uint32_t index);
    void SeekToRow(int row);
    void TellRow();
    void SaveTracks() const;
    void Flush();
    // The connection ends: a line saying why, then a new attempt in a second.
    void Drop(const std::string& why, bool malformed);

    Demo& demo;
    std::string folder;
    std::string address;  // "host:port", for the log
    TcpClient client;
    SyncEditorProtocol protocol;  // of the connection in hand
    State state = State::Waiting;
    bool attempted = false;
    uint32_t lastAttempt = 0;    // GetTickCountMs
    std::string lastDrop;        // the last malformed line, not repeated each second
    bool toldNoTempo = false;    // the line saying the demo has no Sync table is out
    std::vector<std::string> asked;  // the tracks asked for, track i being request i
    int lastRowTold = -1;        // the row the editor knows the demo at; -1: none
    std::vector<uint8_t> received;  // this frame's bytes, kept to save allocations
    std::vector<uint8_t> message;   // one message to send, likewise
};
