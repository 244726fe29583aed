#include "Resource/SyncDocumentWriter.h"

#include <gtest/gtest.h>

namespace {

using I = SyncInterpolation;

TEST(SyncDocumentWriterTest, DocumentOfTwoTracks)
{
    SyncTracks tracks;
    tracks.FindOrAdd("flash").SetKey({4, 0.1f, I::Ramp});
    tracks.FindOrAdd("flash").SetKey({0, 1, I::Linear});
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
    const std::string text = SyncDocumentText(tracks, 16);
    EXPECT_NE(text.find("<sync rows=\"301\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<track name=\"a&lt;b&gt;&amp;&quot;c&quot;&#9;d\">"), std::string::npos) << text;
    EXPECT_NE(text.find("value=\"-0.33333334\""), std::string::npos) << text;  // reads back as the same float
}

}  // namespace
