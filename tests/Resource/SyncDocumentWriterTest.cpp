/*
 * Checks SyncDocumentText, which renders sync tracks and a row count as an indented XML document,
 * against exact text and against ReadSyncDocument, which parses that text back. The round trip
 * compares names, rows, values and interpolations key by key, so writer and reader must agree on
 * track order and on how floats are spelled.
 */
#include "Resource/SyncDocumentWriter.h"

#include "Resource/SyncDocument.h"

#include <gtest/gtest.h>

namespace {

using I = SyncInterpolation;

TEST(SyncDocumentWriterTest, DocumentOfTwoTracks)
{
    SyncTracks tracks;
    // Row 4 is set before row 0, yet the expected text lists row 0 first, so keys come out in row
    // order; interpolations are written as their numbers, Linear as 1 and Ramp as 3.
    tracks.FindOrAdd("flash").SetKey({4, 0.1f, I::Ramp});
    tracks.FindOrAdd("flash").SetKey({0, 1, I::Linear});
    // A track with no keys still gets its own open and close elements, placed after flash because
    // tracks keep the order they were first added in.
    tracks.FindOrAdd("camera:dist");
    EXPECT_EQ(SyncDocumentText(tracks, 128),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<sync rows=\"128\">\n"
              "\t<tracks>\n"
              "\t\t<track name=\"flash\">\n"
              "\t\t\t<key row=\"0\" value=\"1\" interpolation=\"1\"/>\n"
              "\t\t\t<key row=\"4\" value=\"0.1\" interpolation=\"3\"/>\n"
              "\t\t</track>\n"
              "\t\t<track name=\"camera:dist\">\n"
              "\t\t</track>\n"
              "\t</tracks>\n"
              "</sync>\n");
}

TEST(SyncDocumentWriterTest, NamesEscapedValuesExactRowsCoverTheKeys)
{
    SyncTracks tracks;
    tracks.FindOrAdd("a<b>&\"c\"\td").SetKey({300, -1.0f / 3, I::Step});
    // Asked for 16 rows with a key at row 300, the writer puts out 301: the row count grows to one
    // past the last key.
    const std::string text = SyncDocumentText(tracks, 16);
    EXPECT_NE(text.find("<sync rows=\"301\">"), std::string::npos) << text;
    // Each of the XML-reserved characters becomes its entity and the tab becomes a numeric
    // character reference.
    EXPECT_NE(text.find("<track name=\"a&lt;b&gt;&amp;&quot;c&quot;&#9;d\">"), std::string::npos) << text;
    EXPECT_NE(text.find("value=\"-0.33333334\""), std::string::npos) << text;  // reads back as the same float
}

// What the view saves is what the demo then reads: names with the
// characters XML reserves, every interpolation, values bit for bit.
TEST(SyncDocumentWriterTest, ReadsBackAsTheSameTracks)
{
    SyncTracks tracks;
    tracks.FindOrAdd("a<b>&\"c\"'\td").SetKey({3, -1.0f / 3, I::Smooth});
    SyncTrack& camera = tracks.FindOrAdd("camera:dist");
    for (int i = 0; i < kSyncInterpolations; ++i)
        camera.SetKey({i * 7, 1e-7f * float(i) + 123456.789f, SyncInterpolation(i)});
    tracks.FindOrAdd("empty");
    const std::string text = SyncDocumentText(tracks, 64);
    std::vector<SyncTrack> read;
    std::string error;
    ASSERT_TRUE(ReadSyncDocument({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, read, error)) << error;
    ASSERT_EQ(read.size(), tracks.Count());
    // Tracks are matched by index, so reading must give them back in the written order.
    for (size_t t = 0; t < read.size(); ++t) {
        EXPECT_EQ(read[t].Name(), tracks[t].Name());
        ASSERT_EQ(read[t].Keys().size(), tracks[t].Keys().size()) << read[t].Name();
        for (size_t k = 0; k < read[t].Keys().size(); ++k) {
            EXPECT_EQ(read[t].Keys()[k].row, tracks[t].Keys()[k].row);
            EXPECT_EQ(read[t].Keys()[k].value, tracks[t].Keys()[k].value);
            EXPECT_EQ(read[t].Keys()[k].interpolation, tracks[t].Keys()[k].interpolation);
        }
    }
}

}  // namespace
