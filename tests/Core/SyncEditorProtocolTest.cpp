/*
 * Tests SyncEditorProtocol, which writes the demo's messages and decodes the editor's. Feed
 * appends received bytes, and each Next call yields one result: Greeting, Command, NeedMore, or
 * Malformed with an error text. A command is accepted only after the greeting has been read, and
 * it may only name a track index below the count asked for with PutGetTrack. Greeted builds a
 * protocol in that state for the decoding tests.
 */
#include "Core/SyncEditorProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = SyncEditorCommand::Kind;
using Result = SyncEditorProtocol::Result;

// Next must see exactly this before any command; other text is Malformed with "did not greet".
const std::string kGreeting = "hello, demo!";

Bytes Of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A protocol that asked for `asked` tracks and read the greeting.
SyncEditorProtocol Greeted(int asked)
{
    SyncEditorProtocol protocol;
    Bytes ignored;
    for (int i = 0; i < asked; ++i)
        protocol.PutGetTrack("t" + std::to_string(i), ignored);
    protocol.Feed(Of(kGreeting));
    SyncEditorCommand command;
    std::string error;
    // A failure here marks the calling test, since the helper has no result of its own to check.
    EXPECT_EQ(protocol.Next(command, error), Result::Greeting);
    return protocol;
}

// Holds one editor message's bytes and the fields Next should decode from it. Fields a message
// does not carry are expected at zero, Step and false.
struct MessageCase {
    const char* what;
    Bytes bytes;
    Kind kind;
    uint32_t track;
    int row;
    float value;
    SyncInterpolation interpolation;
    bool pause;
};

// The numbers are big-endian. In the first SET_KEY, track 0,0,0,1 is 1, row 0,0,1,0 is 256, float
// 0x3FC00000 is 1.5 and interpolation 2 is Smooth. The second uses row 0x7FFFFFFF, the largest
// int. SET_ROW 0,1,0,0 is 65536.
const MessageCase kMessages[] = {
    {"SET_KEY", {0, 0, 0, 0, 1, 0, 0, 1, 0, 0x3F, 0xC0, 0, 0, 2}, Kind::SetKey, 1, 256, 1.5f,
     SyncInterpolation::Smooth, false},
    {"SET_KEY negative value, ramp", {0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xC1, 0x20, 0, 0, 3}, Kind::SetKey, 0,
     0x7FFFFFFF, -10, SyncInterpolation::Ramp, false},
    {"DELETE_KEY", {1, 0, 0, 0, 2, 0, 0, 0, 9}, Kind::DeleteKey, 2, 9, 0, SyncInterpolation::Step, false},
    {"SET_ROW", {3, 0, 1, 0, 0}, Kind::SetRow, 0, 65536, 0, SyncInterpolation::Step, false},
    {"PAUSE 1", {4, 1}, Kind::Pause, 0, 0, 0, SyncInterpolation::Step, true},
    {"PAUSE 0", {4, 0}, Kind::Pause, 0, 0, 0, SyncInterpolation::Step, false},
    {"SAVE_TRACKS", {5}, Kind::SaveTracks, 0, 0, 0, SyncInterpolation::Step, false},
};

void ExpectMessage(const MessageCase& c, const SyncEditorCommand& command)
{
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.track, c.track);
    EXPECT_EQ(command.key.row, c.row);
    // Exact float comparison holds because each expected value is exactly representable.
    EXPECT_EQ(command.key.value, c.value);
    EXPECT_EQ(command.key.interpolation, c.interpolation);
    EXPECT_EQ(command.pause, c.pause);
}

}  // namespace

TEST(SyncEditorProtocolTest, WhatTheDemoSends)
{
    SyncEditorProtocol protocol;
    Bytes out;
    SyncEditorProtocol::PutGreeting(out);
    // The demo sends its own greeting, not the one it expects back from the editor.
    EXPECT_EQ(out, Of("hello, synctracker!"));
    out.clear();
    EXPECT_TRUE(protocol.PutGetTrack("camera:dist", out));
    EXPECT_TRUE(protocol.PutGetTrack("", out));
    // GET_TRACK is byte 2, then the name's length as four big-endian bytes (11 for "camera:dist"),
    // then the name. An empty name is still written, with length 0.
    EXPECT_EQ(out, Concat(Concat({2, 0, 0, 0, 11}, Of("camera:dist")), {2, 0, 0, 0, 0}));
    EXPECT_EQ(protocol.TracksAsked(), 2u);
    out.clear();
    SyncEditorProtocol::PutSetRow(0x01020304, out);
    EXPECT_EQ(out, Bytes({3, 1, 2, 3, 4}));

    out.clear();
    // A name one byte over kSyncMaxNameBytes is refused: the call writes nothing and does not
    // count a track.
    EXPECT_FALSE(protocol.PutGetTrack(std::string(kSyncMaxNameBytes + 1, 'n'), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(protocol.TracksAsked(), 2u);
}

// Each message whole, then cut at every byte: the first part waits for
// more, the rest gives the message.
TEST(SyncEditorProtocolTest, MessagesWholeAndSplitAtEveryByte)
{
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.what);
        // Cut runs from 0 to the full size inclusive, so the first and last cuts deliver the whole
        // message in a single feed.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            SyncEditorProtocol protocol = Greeted(3);
            SyncEditorCommand command;
            std::string error;
            protocol.Feed({c.bytes.data(), cut});
            if (cut < c.bytes.size()) {
                EXPECT_EQ(protocol.Next(command, error), Result::NeedMore) << error;
                // MidMessage is true only once part of a message is buffered; at cut 0 nothing has
                // arrived yet.
                EXPECT_EQ(protocol.MidMessage(), cut > 0);
            }
            protocol.Feed({c.bytes.data() + cut, c.bytes.size() - cut});
            ASSERT_EQ(protocol.Next(command, error), Result::Command) << error;
            ExpectMessage(c, command);
            // The message must be consumed completely, leaving no bytes that would start another.
            EXPECT_EQ(protocol.Next(command, error), Result::NeedMore);
            EXPECT_FALSE(protocol.MidMessage());
        }
    }
}

// What the editor sends right after its greeting, in one read: the
// greeting, PAUSE 1 and SET_ROW 0; and the greeting cut anywhere.
TEST(SyncEditorProtocolTest, GreetingThenCommandsInOneRead)
{
    // 4,1 is PAUSE 1 and 3,0,0,0,0 is SET_ROW 0, following the greeting in the same buffer.
    const Bytes bytes = Concat(Of(kGreeting), {4, 1, 3, 0, 0, 0, 0});
    for (size_t cut = 0; cut <= kGreeting.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        SyncEditorProtocol protocol;
        SyncEditorCommand command;
        std::string error;
        protocol.Feed({bytes.data(), cut});
        // Only a partial greeting waits. Once all of it has been fed, the first Next returns
        // Greeting at once.
        if (cut < kGreeting.size()) {
            EXPECT_EQ(protocol.Next(command, error), Result::NeedMore) << error;
        }
        protocol.Feed({bytes.data() + cut, bytes.size() - cut});
        EXPECT_EQ(protocol.Next(command, error), Result::Greeting) << error;
        ASSERT_EQ(protocol.Next(command, error), Result::Command) << error;
        EXPECT_EQ(command.kind, Kind::Pause);
        EXPECT_TRUE(command.pause);
        ASSERT_EQ(protocol.Next(command, error), Result::Command) << error;
        EXPECT_EQ(command.kind, Kind::SetRow);
        EXPECT_EQ(command.key.row, 0);
        EXPECT_EQ(protocol.Next(command, error), Result::NeedMore);
    }
}

TEST(SyncEditorProtocolTest, MalformedMessages)
{
    struct Case {
        const char* what;
        bool greeted;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"another greeting", false, Of("hello, world"), "did not greet"},
        {"a wrong greeting's first byte", false, Of("H"), "did not greet"},
        {"a command before the greeting", false, {4, 1}, "did not greet"},
        {"unknown command", true, {6}, "unknown command 6"},
        {"GET_TRACK is no editor's command", true, {2, 0, 0, 0, 0}, "unknown command 2"},
        {"SET_KEY for a track never asked for", true, {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "track 3"},
        {"DELETE_KEY for a track never asked for", true, {1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "track 4294967295"},
        {"SET_KEY interpolation 4", true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4}, "interpolation 4"},
        {"SET_KEY NaN", true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0x7F, 0xC0, 0, 0, 0}, "not a number"},
        {"SET_KEY infinity", true, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0x80, 0, 0, 0}, "not a number"},
        {"SET_KEY row past the int range", true, {0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, "row 2147483648"},
        {"SET_ROW past the int range", true, {3, 0xFF, 0xFF, 0xFF, 0xFF}, "row 4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts fresh. Greeted(3) makes tracks 0 to 2 valid, so track 3 and 0xFFFFFFFF
        // are unknown; row bytes 0x80000000 are 2147483648, one past the int range.
        SyncEditorProtocol protocol = c.greeted ? Greeted(3) : SyncEditorProtocol();
        protocol.Feed(c.bytes);
        SyncEditorCommand command;
        std::string error;
        ASSERT_EQ(protocol.Next(command, error), Result::Malformed);
        // Only a substring of the error is required, so the surrounding wording may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
