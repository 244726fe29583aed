/*
 * Tests that ReadSyncDocument turns the editor's XML bytes into named tracks of sorted keys. The
 * first case shows how tracks and keys are merged when a document reads cleanly. The second shows
 * that a damaged document makes the call return false with one exact error message, while every
 * track that did read is still handed back.
 */
#include "Resource/SyncDocument.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// "name: row=value/interpolation ..." for each track, for comparing.
std::string Listed(const std::vector<SyncTrack>& tracks)
{
    std::string text;
    for (const SyncTrack& track : tracks) {
        text += track.Name() + ":";
        // int() truncates value times 100 toward zero, so -1e-2 lists as -1 and "10.000000" as
        // 1000. The interpolation is listed as its number.
        for (const SyncKey& key : track.Keys())
            text += " " + std::to_string(key.row) + "=" + std::to_string(int(key.value * 100)) + "/" +
                    std::to_string(int(key.interpolation));
        text += "\n";
    }
    return text;
}

TEST(SyncDocumentTest, ReadsTracksAsTheEditorWritesThem)
{
    const char* document = R"(<?xml version="1.0" encoding="UTF-8"?>
<sync rows="10000">
    <tracks>
        <track name="camera:dist" folded="0" muteKeyCount="0" color="ff00ff">
            <key row="64" value="2.5" interpolation="2"/>
            <key row="0" value="10.000000" interpolation="1"/>
            <key row="64" value="3" interpolation="0"/>
        </track>
        <track name="flash"><key row="8" value="-1e-2" interpolation="3"/><key row="9" value="+1"/></track>
        <track name="empty"/>
        <track name="flash"><key row="12" value="0.5" interpolation="0"/></track>
    </tracks>
    <bookmarks><bookmark row="3"/></bookmarks>
</sync>)";
    std::vector<SyncTrack> tracks;
    std::string error;
    ASSERT_TRUE(ReadSyncDocument(Bytes(document), tracks, error)) << error;
    // Keys come out sorted by row, and a later key at the same row replaces the earlier one: row
    // 64 lists as 3 with interpolation 0, not 2.5. A key with no interpolation gets 0. Both
    // "flash" tracks merge at the first one's place, and the empty track is kept. Other attributes
    // and bookmarks are ignored.
    EXPECT_EQ(Listed(tracks), "camera:dist: 0=1000/1 64=300/0\n"
                              "flash: 8=-1/3 9=100/0 12=50/0\n"
                              "empty:\n");
}

TEST(SyncDocumentTest, DamagedDocumentsKeepTheTracksThatRead)
{
    // Read alone, this track lists as "good: 1=200/1".
    const std::string good = R"(<track name="good"><key row="1" value="2" interpolation="1"/></track>)";
    struct Case {
        std::string document;
        const char* error;
        const char* kept;
    } cases[] = {
        {"<sync><tracks>" + good + "</tracks>", "it is no sync document: line 1: no element found", ""},
        {"", "it is no sync document: line 1: no element found", ""},
        {"<rocket>" + good + "</rocket>", "it is no sync document: its root element is <rocket>, not <sync>", ""},
        {"<!DOCTYPE sync [<!ENTITY a \"aaaa\">]><sync>" + good + "</sync>",
         "it is no sync document: it declares an entity", ""},
        {"<sync>" + good + R"(<track name="bad"><key row="-1" value="1"/></track></sync>)",
         "track 'bad': a key has row '-1', not a row from 0 to 2147483647", "good: 1=200/1\n"},
        {R"(<sync><track name="bad"><key row="2" value="nan"/></track>)" + good + "</sync>",
         "track 'bad': the key at row 2 has a value that is not a finite number", "good: 1=200/1\n"},
        {R"(<sync><track name="bad"><key row="2" value="1e39"/></track></sync>)",
         "track 'bad': the key at row 2 has a value that is not a finite number", ""},
        {R"(<sync><track name="bad"><key row="2" value="1" interpolation="4"/></track>)"
         R"(<track name="worse"><key row="x" value="1"/></track></sync>)",
         "track 'bad': the key at row 2 has interpolation '4', not 0 to 3 (and 1 more tracks with a wrong key)", ""},
        {R"(<sync><track><key row="2" value="1"/></track></sync>)", "track '': a track has no name", ""},
        {R"(<sync><track name="bad"><key value="1"/></track></sync>)", "track 'bad': a key has row '', not a row from 0 to 2147483647", ""},
    };
    // A bad track before or after "good" still leaves "good" listed. With two bad tracks, the
    // message names the first and counts the rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        std::vector<SyncTrack> tracks;
        std::string error;
        EXPECT_FALSE(ReadSyncDocument(Bytes(c.document), tracks, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Listed(tracks), c.kept);
    }
}

}  // namespace
