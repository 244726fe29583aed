// A demo built from its records (what the web export carries in place of
// the scripts) draws what the demo built by its scripts draws, with no
// script in its archive; records that are not whole are refused with one
// line.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Demo/DemoRecords.h"
#include "Resource/SyncTrackFile.h"

#include <cstring>
#include <vector>

namespace {

// Draws one frame of the demo at time t and returns the whole headless screen as RGBA bytes, four
// per pixel, read from the lower-left corner row by row, so that two demos can be compared byte
// for byte.
std::vector<uint8_t> FramePixels(Demo& demo, double t)
{
    demo.Resize(kHeadlessWidth, kHeadlessHeight);
    // Clears to opaque black before each frame, so pixels that neither demo draws read the same in
    // both.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.Update(t);
    demo.Render(t);
    // The size is multiplied in size_t, so width times height times four is not computed in int.
    std::vector<uint8_t> pixels(size_t(kHeadlessWidth) * kHeadlessHeight * 4);
    glReadPixels(0, 0, kHeadlessWidth, kHeadlessHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The script decides at the start what the records keep: a constant from
// math.random, an effect whose stage text its script assembles, its blend
// state, a binding of a buffer that is not there, the beat grid whose rows
// a sync track's keys stand on.
const char kScript[] = R"(
    local green = math.random()
    Sync = {bpm=60, rows_per_beat=4}
    Buffer = {{name='buf', color='RGBA8', depth='D24', width=64, height=64}}
    Scene = {{name='quad', path='quad.MRZ'}, {name='tri', path='tri.MRZ'}}
    Process = {{scene='quad', demotime={0, 9}}, {scene='tri', scenetime={0, 1}, demotime={0, 9}}}
    Render = {
        {src='clear', target={'buf'}, demotime={0, 9}, vec4={color='1,0,0,1', flag='1,1,0,0'}},
        {src='tri', target={'buf'}, shader='flat', demotime={0, 9}, vec4={paint=string.format('0,%f,1,1', green)}},
        {src='quad', target={'screen'}, shader='post', demotime={0, 9}, tex={src='buf', gone='nobuf'}},
        {src='tri', target={'screen'}, shader='built', demotime={2, 3}},
    }
)";

// The fragment stage is joined at run time: tostring gives "0.5", so the triangle adds half red
// with ONE, ONE blending. The records must keep the assembled text and the blend state, because
// the rebuilt demo runs no script.
const char kBuiltEffect[] = R"(
    local level = tostring(0.25 + 0.25)
    VertexShader = [[attribute vec3 pos; void main() { gl_Position = vec4(pos, 1.0); }]]
    FragmentShader = 'void main() { gl_FragColor = vec4(' .. level .. ', 0.0, 0.0, 1.0); }'
    Blend = true
    BlendSrc = 'ONE'
    BlendDst = 'ONE'
)";

}  // namespace

TEST_F(DemoTest, RecordsRebuildTheDemoWithoutItsScripts)
{
    ArchiveEntries files = DemoScenes::Files();
    files.push_back({"flat.fx", DemoScenes::FlatEffect()});
    SyncTrack tint("tint.y");  // from 0 at row 0 to 1 at row 8 (2 s)
    tint.SetKey({0, 0.0f, SyncInterpolation::Linear});
    tint.SetKey({8, 1.0f, SyncInterpolation::Step});
    // The two keys travel as a sync track file, named by SyncTrackFileName for the "sync" folder;
    // the rebuilt demo is later expected to hold both keys.
    const std::vector<uint8_t> tintKeys = SyncTrackFileBytes(tint);
    files.push_back({SyncTrackFileName("sync", "tint.y"), std::string(tintKeys.begin(), tintKeys.end())});
    files.push_back({"post.fx", DemoScenes::Effect("uniform sampler2D src; uniform sampler2D src_depth; uniform vec4 tint;",
                                                   "vec4 c = texture2D(src, st);"
                                                   "gl_FragColor = vec4(c.r, c.g, texture2D(src_depth, st).r * tint.y, 1.0);")});
    files.push_back({"built.fx", kBuiltEffect});
    // Loading runs the scripts, including math.random, and Records() captures what they produced,
    // so the rebuilt demo paints the same green without drawing a new random number.
    auto scripted = Load(kScript, files);
    const std::vector<uint8_t> bytes = WriteDemoRecords(scripted->Records());

    // The export's archive: the scene files and the records, no script.
    ArchiveEntries data = DemoScenes::Files();
    // Only the scene files and the records entry go into this archive; no .lua or .fx file is
    // present, so everything else must come from the records.
    data.push_back({kRecordsEntry, std::string(bytes.begin(), bytes.end())});
    ASSERT_TRUE(WriteDemoArchive(folder + "/demo.data", data));
    auto rebuilt = std::make_unique<Demo>(*context);
    // The archive is opened before LoadExportedRecords, which reads the records entry and the
    // scene files from it.
    ASSERT_TRUE(rebuilt->Context().OpenArchive(folder + "/demo.data"));
    std::string error;
    CaptureStdout capture;
    ASSERT_TRUE(rebuilt->LoadExportedRecords(error)) << error;
    const std::string rebuiltLog = capture.Finish();
    EXPECT_EQ(rebuiltLog.find("[ERR]"), std::string::npos) << rebuiltLog;

    EXPECT_EQ(rebuilt->endTime, scripted->endTime);
    ASSERT_NE(rebuilt->Tempo(), nullptr);
    EXPECT_EQ(rebuilt->Tempo()->rowsPerBeat, 4);
    ASSERT_NE(rebuilt->Tracks().Find("tint.y"), nullptr);
    EXPECT_EQ(rebuilt->Tracks().Find("tint.y")->Keys().size(), 2u);
    EXPECT_EQ(rebuilt->RenderEntries().size(), 4u);
    // At 60 bpm and 4 rows per beat a row is 0.25 s, so at 1.5 s (row 6) tint.y is 0.75, midway
    // along its ramp; 2.5 s falls inside the built effect's window {2, 3}, and 0 and 1.5 fall
    // outside it.
    for (double t : {0.0, 1.5, 2.5}) {
        SCOPED_TRACE(t);
        const std::vector<uint8_t> expected = FramePixels(*scripted, t);
        EXPECT_TRUE(FramePixels(*rebuilt, t) == expected);
    }
}

TEST(DemoRecords, RefusedWithOneLine)
{
    DemoRecords records;
    records.buffers.push_back({"buf", "RGBA8", "D24", 64, 64});
    records.scenes.push_back({"quad", "quad.MRZ"});
    records.renders.push_back({0, 9, "quad", "", "flat", {{"paint", {1, 0, 0, 1}, false, ""}}});
    records.effects["flat.fx"].ran = true;
    records.hasTempo = true;
    records.tracks.emplace_back("flash");
    records.tracks[0].SetKey({4, 1.0f, SyncInterpolation::Smooth});
    const std::vector<uint8_t> whole = WriteDemoRecords(records);
    DemoRecords badKey = records;
    // A key with interpolation 7 is written without complaint, but reading refuses it with a
    // message that names the track.
    badKey.tracks[0].SetKey({8, 1.0f, SyncInterpolation(7)});
    DemoRecords badTempo = records;
    // A beat grid with zero rows per beat is written, then refused on reading.
    badTempo.tempo.rowsPerBeat = 0;

    std::vector<uint8_t> otherFile = whole;
    // Changing the first byte makes the data another file, and changing byte 8 gives another
    // version; the error must name version 2.
    otherFile[0] = 'X';
    std::vector<uint8_t> otherVersion = whole;
    otherVersion[8] = 2;
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    std::vector<uint8_t> hugeCount = whole;
    const uint32_t huge = 0xFFFFFFFFu;
    // A buffer count of 0xFFFFFFFF at byte 28 must be refused as ending early, since the bytes run
    // out long before that many buffers.
    std::memcpy(hugeCount.data() + 8 + 4 + 8 + 4 + 4, &huge, sizeof huge);  // the buffers' count
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "not the records"},
        {"another file", otherFile, "not the records"},
        {"another version", otherVersion, "version 2"},
        {"bytes after", longer, "does not read"},
        {"a count past the end", hugeCount, "end early"},
        {"a key no track file holds", WriteDemoRecords(badKey), "sync track flash"},
        {"a beat grid without rows", WriteDemoRecords(badTempo), "beat grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRecords read;
        std::string error;
        EXPECT_FALSE(ReadDemoRecords(c.bytes, read, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Every cut of the records is refused, none read past its end.
    for (size_t size = 0; size < whole.size(); ++size) {
        DemoRecords read;
        std::string error;
        EXPECT_FALSE(ReadDemoRecords(std::span(whole.data(), size), read, error)) << size;
    }
    DemoRecords read;
    std::string error;
    // The whole bytes read back; the checks below sample a field of each record kind, including
    // the Smooth interpolation of the track key.
    ASSERT_TRUE(ReadDemoRecords(whole, read, error)) << error;
    EXPECT_EQ(read.renders.at(0).params.at(0).value.x, 1.0f);
    EXPECT_EQ(read.buffers.at(0).depth, "D24");
    EXPECT_TRUE(read.effects.at("flat.fx").ran);
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(read.tracks[0].Name(), "flash");
    EXPECT_EQ(read.tracks[0].Keys().at(0).interpolation, SyncInterpolation::Smooth);
}
