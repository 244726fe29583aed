/*
 * Encodes the demo's side of the sync editor protocol and decodes the editor's replies. The Put
 * functions append big-endian messages to the caller's buffer. Feed queues received bytes, and
 * Next consumes them from start: the editor's greeting first, then one whole command at a time.
 * PutGetTrack counts requests, and key commands for an index at or past that count are refused, so
 * requests and replies must pass through one object.
 */
#include "Core/SyncEditorProtocol.h"

#include "Core/BitCast.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Sent by PutGreeting; kEditorGreeting is what Next requires before any command.
constexpr std::string_view kClientGreeting = "hello, synctracker!";
constexpr std::string_view kEditorGreeting = "hello, demo!";

constexpr uint8_t kGetTrack = 2;
constexpr uint8_t kSetRow = 3;

using Kind = SyncEditorCommand::Kind;

// The length of each message the editor sends, its command byte included;
// 0 for a byte that is no command.
size_t MessageSize(uint8_t command)
{
    switch (Kind(command)) {
    // Command byte, track, row, the value's float bits and the interpolation byte make 14 bytes. A
    // byte that matches no Kind, such as 2, falls through to 0.
    case Kind::SetKey: return 1 + 4 + 4 + 4 + 1;
    case Kind::DeleteKey: return 1 + 4 + 4;
    case Kind::SetRow: return 1 + 4;
    case Kind::Pause: return 1 + 1;
    case Kind::SaveTracks: return 1;
    }
    return 0;
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void PutBigEndian32(uint32_t value, std::vector<uint8_t>& out)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

bool ReadRow(const uint8_t* bytes, SyncKey& key, std::string& error)
{
    const uint32_t row = BigEndian32(bytes);
    // Rows arrive unsigned; anything past INT_MAX is refused, so key.row never turns negative
    // through the int conversion.
    if (row > uint32_t(INT_MAX)) {
        error = "row " + std::to_string(row) + " is past the last row a demo has";
        return false;
    }
    key.row = int(row);
    return true;
}

}  // namespace

void SyncEditorProtocol::PutGreeting(std::vector<uint8_t>& out)
{
    out.insert(out.end(), kClientGreeting.begin(), kClientGreeting.end());
}

bool SyncEditorProtocol::PutGetTrack(const std::string& name, std::vector<uint8_t>& out)
{
    if (name.size() > kSyncMaxNameBytes)
        return false;
    out.push_back(kGetTrack);
    PutBigEndian32(uint32_t(name.size()), out);
    out.insert(out.end(), name.begin(), name.end());
    // Counted only after the request is written, so index n always names the n-th name actually
    // sent.
    ++tracksAsked;
    return true;
}

void SyncEditorProtocol::PutSetRow(uint32_t row, std::vector<uint8_t>& out)
{
    out.push_back(kSetRow);
    PutBigEndian32(row, out);
}

void SyncEditorProtocol::Feed(std::span<const uint8_t> bytes)
{
    // The buffer is emptied only when every byte has been read; a partial message stays from start
    // on, and new bytes follow it.
    if (start == received.size()) {  // all read: start over rather than grow
        received.clear();
        start = 0;
    }
    received.insert(received.end(), bytes.begin(), bytes.end());
}

SyncEditorProtocol::Result SyncEditorProtocol::Next(SyncEditorCommand& command, std::string& error)
{
    if (greeted)
        return NextCommand(command, error);
    const size_t have = received.size() - start;
    // As much of the greeting as has come is compared. A wrong first byte is Malformed at once,
    // while a correct prefix, say its first 5 bytes, gives NeedMore.
    const size_t compared = std::min(have, kEditorGreeting.size());
    if (std::memcmp(received.data() + start, kEditorGreeting.data(), compared) != 0) {
        error = "it did not greet as a sync editor does";
        return Result::Malformed;
    }
    if (have < kEditorGreeting.size())
        return Result::NeedMore;
    start += kEditorGreeting.size();
    greeted = true;
    return Result::Greeting;
}

SyncEditorProtocol::Result SyncEditorProtocol::NextCommand(SyncEditorCommand& command, std::string& error)
{
    if (start == received.size())
        return Result::NeedMore;
    const uint8_t* message = received.data() + start;
    const size_t size = MessageSize(message[0]);
    if (size == 0) {
        error = "unknown command " + std::to_string(message[0]);
        return Result::Malformed;
    }
    // No field is read until the whole message is present. start moves only at the end, so an
    // incomplete or refused message is met again from its command byte.
    if (received.size() - start < size)
        return Result::NeedMore;
    command = {};
    command.kind = Kind(message[0]);
    if (command.kind == Kind::SetKey || command.kind == Kind::DeleteKey) {
        command.track = BigEndian32(message + 1);
        if (command.track >= tracksAsked) {
            error = "a key for track " + std::to_string(command.track) + ", which was never asked for";
            return Result::Malformed;
        }
        if (!ReadRow(message + 5, command.key, error))
            return Result::Malformed;
    }
    if (command.kind == Kind::SetKey) {
        command.key.value = Aster::BitCast<float>(BigEndian32(message + 9));
        if (!std::isfinite(command.key.value)) {
            error = "a key whose value is not a number";
            return Result::Malformed;
        }
        // Checked before the cast, so interpolation always holds one of the four enum values.
        if (message[13] >= kSyncInterpolations) {
            error = "a key with interpolation " + std::to_string(message[13]) + ", past the last (3)";
            return Result::Malformed;
        }
        command.key.interpolation = SyncInterpolation(message[13]);
    }
    if (command.kind == Kind::SetRow && !ReadRow(message + 1, command.key, error))
        return Result::Malformed;
    command.pause = command.kind == Kind::Pause && message[1] != 0;
    start += size;
    return Result::Command;
}
