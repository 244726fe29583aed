// The beat grid and the sync tracks of a demo: demo.lua's Sync table, and
// what its values do to the shaders, read back from the pixels.
#include "DemoFixture.h"
#include "DemoScenes.h"

#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Resource/SyncTrackFile.h"

namespace {

// Puts the shared scene files first and appends the test's own entries after them, so a test can
// add its effect and sync document next to the quad scene.
ArchiveEntries WithScenes(ArchiveEntries more)
{
    ArchiveEntries entries = DemoScenes::Files();
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// Sizes the demo to the headless surface and binds the default framebuffer so that Render draws
// where ReadPixelRGBA reads. It clears to black with zero alpha, so a pixel nothing drew reads as
// 0. It then updates and renders at second t and returns the pixel at (128, 128).
std::vector<uint8_t> ScreenPixelAt(Demo& demo, double t)
{
    demo.Resize(kHeadlessWidth, kHeadlessHeight);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.Update(t);
    demo.Render(t);
    return ReadPixelRGBA(128, 128);
}

// The quad drawn on the screen with the effect "show", whose fragment stage
// is body (over the given declarations).
std::string QuadDemo(const std::string& sync)
{
    // The Process runs the quad scene over demotime 0 to 99 and the Render draws it to the screen
    // through the effect 'show', so any sample time below 99 gets a drawn pixel.
    return sync + R"(
        Scene = {{name='quad', path='quad.MRZ'}}
        Process = {{scene='quad', demotime={0, 99}}}
        Render = {{src='quad', target={'screen'}, shader='show', demotime={0, 99}}}
    )";
}

}  // namespace

// Each script gives either no tempo or a full one; a bad field keeps the 125, 8, 4, 0 default for
// that field, and a numeric string such as '90' is read as a number.
TEST_F(DemoTest, SyncTableSetsTheTempo)
{
    struct Case {
        const char* script;
        bool tempo;
        SyncTempo expected;
        const char* logged;  // part of a warning, or ""
    } cases[] = {
        {"-- no tempo", false, {}, ""},
        {"Sync = {}", true, {125, 8, 4, 0}, ""},
        {"Sync = {bpm = 140, rows_per_beat = 4, beats_per_bar = 3, offset = 1.5}", true, {140, 4, 3, 1.5}, ""},
        {"Sync = {bpm = '90'}", true, {90, 8, 4, 0}, ""},
        {"Sync = {bpm = -3}", true, {125, 8, 4, 0}, "Sync.bpm = -3 is not a number from 1 to 10000: 125 is used"},
        {"Sync = {rows_per_beat = 2.5}", true, {125, 8, 4, 0}, "Sync.rows_per_beat = 2.5 is not a whole number"},
        {"Sync = {beats_per_bar = 'four'}", true, {125, 8, 4, 0}, "Sync.beats_per_bar = four is not"},
        {"Sync = {offset = 0/0}", true, {125, 8, 4, 0}, "Sync.offset = "},
        {"Sync = 125", false, {}, "[WRN] demo.lua: Sync is a number, not a table: the demo has no tempo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto demo = Load(c.script);
        // ASSERT rather than EXPECT, so a missing tempo stops the case before Tempo() is
        // dereferenced below.
        ASSERT_EQ(demo->Tempo() != nullptr, c.tempo);
        if (c.tempo) {
            EXPECT_EQ(demo->Tempo()->bpm, c.expected.bpm);
            EXPECT_EQ(demo->Tempo()->rowsPerBeat, c.expected.rowsPerBeat);
            EXPECT_EQ(demo->Tempo()->beatsPerBar, c.expected.beatsPerBar);
            EXPECT_EQ(demo->Tempo()->offset, c.expected.offset);
        }
        // An empty `logged` means the log must not mention Sync at all.
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Sync"), std::string::npos) << log;
    }
}

// At 60 bpm from second 1, second 3.25 is beat 2.25: bar 0.5625 of four
// beats, a quarter into the beat, row 18 of eight a beat.
TEST_F(DemoTest, BeatReachesTheShaders)
{
    // The fragment puts beat.y (bar position), beat.z (beat fraction) and beat.w (row) into red,
    // green and blue. The row is divided by 32 so that row 18 fits in 0..1.
    const std::string show = DemoScenes::Effect(
        "uniform vec4 beat;", "gl_FragColor = vec4(beat.y, beat.z, beat.w / 32.0, 1.0);");
    auto demo = Load(QuadDemo("Sync = {bpm = 60, offset = 1}"), WithScenes({{"show.fx", show}}));
    EXPECT_EQ(log.find("beat"), std::string::npos) << log;
    std::vector<uint8_t> pixel = ScreenPixelAt(*demo, 3.25);
    // 0.5625 * 255 is about 143.4; the 1.5 margin covers rounding to 8 bits.
    EXPECT_NEAR(pixel[0], 0.5625 * 255, 1.5);
    EXPECT_NEAR(pixel[1], 0.25 * 255, 1.5);
    EXPECT_NEAR(pixel[2], 18 / 32.0 * 255, 1.5);
    // beat.x is not in the pixel, so it is read from the renderer's globals: (3.25 - 1) s at 60
    // bpm is beat 2.25.
    EXPECT_FLOAT_EQ(demo->FindScene("quad")->Data().renderer->GlobalVectors().at("beat").x, 2.25f);

    // Without a tempo nothing sets it, as before.
    auto plain = Load(QuadDemo(""), WithScenes({{"show.fx", show}}));
    // Without a Sync table nothing sets 'beat', so the load warns and green stays 0.
    EXPECT_NE(log.find("uniform 'beat' is set by nothing"), std::string::npos) << log;
    EXPECT_EQ(ScreenPixelAt(*plain, 3.25)[1], 0);
}

namespace {

// The name "t" inside the bytes does not matter: the expected listing below names each track after
// its file.
std::string TrackFile(std::initializer_list<SyncKey> keys)
{
    SyncTrack track("t");
    for (const SyncKey& key : keys)
        track.SetKey(key);
    return DemoScenes::Bytes(SyncTrackFileBytes(track));
}

// "name=first key's value" for each track, in order.
std::string Listed(const SyncTracks& tracks)
{
    // Lists each track as "name=value " with the first key's value truncated to an int, or "-"
    // when the track has no keys.
    std::string text;
    for (const SyncTrack& track : tracks)
        text += track.Name() + "=" + (track.Keys().empty() ? "-" : std::to_string(int(track.Keys()[0].value))) + " ";
    return text;
}

// A document with step keys at row 0 for tracks a, b and d and no track c, so the .track files can
// override, add and fall back against it.
const char* kDocument = R"(<sync rows="64"><tracks>
    <track name="a"><key row="0" value="1" interpolation="0"/></track>
    <track name="b"><key row="0" value="2" interpolation="0"/></track>
    <track name="d"><key row="0" value="4" interpolation="0"/></track>
</tracks></sync>)";

}  // namespace

// The binary file of a track wins over the document; a damaged one leaves
// the document's keys, or no track, with one line.
TEST_F(DemoTest, TracksComeFromTheDocumentAndTheTrackFiles)
{
    // b's file overrides the document, c's file adds a track, d's damaged file and e's empty one
    // fail, "-3A" in f's name reads as ':', and other_g lacks the "sync_" prefix and is not read.
    auto demo = Load("Sync = {}", {{"sync.rocket", kDocument},
                                   {"sync_b.track", TrackFile({{0, 20}})},
                                   {"sync_c.track", TrackFile({{0, 30}})},
                                   {"sync_d.track", "bad"},
                                   {"sync_e.track", ""},
                                   {"sync_f-3Ag.track", TrackFile({{0, 60}})},
                                   {"other_g.track", TrackFile({{0, 70}})}});
    // Document tracks come first in document order, then tracks found only in files; e is absent
    // because it had neither a document entry nor a readable file.
    EXPECT_EQ(Listed(demo->Tracks()), "a=1 b=20 d=4 c=30 f:g=60 ");
    EXPECT_NE(log.find("[ERR] sync_d.track: its key count 0 runs past the file's 3 bytes; the track plays as "
                       "the document keys it"), std::string::npos) << log;
    EXPECT_NE(log.find("[ERR] sync_e.track: its key count 0 runs past the file's 0 bytes; the track is left out"),
              std::string::npos) << log;
}

// The '/' in Sync.file matches the archive's '\\' entry, and the .track files take the document's
// name without its extension as their prefix. A path leaving the demo falls back to sync.rocket,
// and a broken document keeps only the tracks from files.
TEST_F(DemoTest, SyncFileNamesTheDocument)
{
    struct Case {
        const char* script;
        ArchiveEntries files;
        const char* tracks;
        const char* logged;
    } cases[] = {
        {"Sync = {file = 'music/song.rocket'}",
         {{"music\\song.rocket", kDocument}, {"music\\song_c.track", TrackFile({{0, 30}})}, {"sync.rocket", "x"}},
         "a=1 b=2 d=4 c=30 ", ""},
        {"Sync = {file = 'keys'}", {{"keys", kDocument}, {"keys_c.track", TrackFile({{0, 30}})}}, "a=1 b=2 d=4 c=30 ", ""},
        {"Sync = {file = '../sync.rocket'}", {{"sync.rocket", kDocument}}, "a=1 b=2 d=4 ",
         "Sync.file = ../sync.rocket is not a file name inside the demo"},
        {"Sync = {}", {{"sync.rocket", "<sync><tracks>"}, {"sync_c.track", TrackFile({{0, 30}})}}, "c=30 ",
         "[ERR] sync.rocket: it is no sync document: line 1: no element found; the demo plays with the tracks that read"},
        {"-- no tempo", {{"sync.rocket", kDocument}}, "",
         "[WRN] demo.lua has no Sync table, so the demo's sync tracks (sync.rocket and its .track files) are not read"},
        {"-- no tempo", {{"sync_a.track", TrackFile({{0, 30}})}}, "", "demo.lua has no Sync table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto demo = Load(c.script, c.files);
        EXPECT_EQ(Listed(demo->Tracks()), c.tracks);
        if (*c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
    }
}

// At 60 bpm with 4 rows a beat, second 2 is row 8: "flash" ramps from 0 at
// row 0 to 1 at row 16 (t = 1/2: 0.25); col.r steps at 0.5, col.b is
// linear from 0 to 1 over rows 4 to 12 (0.5); camera:dist sets camera_dist.
TEST_F(DemoTest, TrackValuesReachTheShaders)
{
    // Keys with no interpolation attribute are read as step here. At second 2 with 4 rows a beat
    // the row is 8, half of flash's 0..16 ramp, and the expected 0.25 is that half squared.
    const char* document = R"(<sync><tracks>
        <track name="flash"><key row="0" value="0" interpolation="3"/><key row="16" value="1"/></track>
        <track name="col.r"><key row="0" value="0.5" interpolation="0"/></track>
        <track name="col.b"><key row="4" value="0" interpolation="1"/><key row="12" value="1"/></track>
        <track name="camera:dist"><key row="0" value="0.75"/></track>
    </tracks></sync>)";
    // Multiplying by camera_dist.y / 0.75 makes every channel depend on the camera:dist track; ':'
    // becomes '_' in the uniform name.
    const std::string show = DemoScenes::Effect("uniform vec4 flash; uniform vec4 col; uniform vec4 camera_dist;",
                                                "gl_FragColor = vec4(col.r, flash.w, col.b + col.g, 1.0) * "
                                                "camera_dist.y / 0.75;");
    auto demo = Load(QuadDemo("Sync = {bpm = 60, rows_per_beat = 4}"),
                     WithScenes({{"show.fx", show}, {"sync.rocket", document}}));
    EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
    std::vector<uint8_t> pixel = ScreenPixelAt(*demo, 2);
    EXPECT_NEAR(pixel[0], 0.5 * 255, 1.5);
    EXPECT_NEAR(pixel[1], 0.25 * 255, 1.5);
    EXPECT_NEAR(pixel[2], 0.5 * 255, 1.5);
    // The process records them with the scene, as it does demotime.
    const auto& globals = demo->FindScene("quad")->Data().renderer->GlobalVectors();
    // The .z check, together with the .y the shader reads, shows that the single value of
    // camera:dist fills more than one component.
    EXPECT_FLOAT_EQ(globals.at("camera_dist").z, 0.75f);
    // The track col.r lands in col.x, since r names the same component as x.
    EXPECT_FLOAT_EQ(globals.at("col").x, 0.5f);

    // An edit shows at the next frame; a track added shows once mapped.
    demo->Tracks().Find("col.r")->SetKey({0, 1, SyncInterpolation::Step});
    EXPECT_NEAR(ScreenPixelAt(*demo, 2)[0], 255, 1.5);
    demo->Tracks().FindOrAdd("col.g").SetKey({0, 0.25f, SyncInterpolation::Step});
    demo->MapTracks();
    EXPECT_NEAR(ScreenPixelAt(*demo, 2)[2], 0.75 * 255, 1.5);
}

TEST_F(DemoTest, TracksSettingOneUniformAreOneErrorLineEach)
{
    // A 32-character name, which the expected line below says yields no uniform name.
    const std::string longName(32, 'n');
    // The pairs clash in different ways: a whole vector and one of its components, r and x
    // aliasing each other, ':' against '_', and tracks named after the player's own 'time' and
    // 'beat'.
    const std::string document = R"(<sync><tracks>
        <track name="glow"/><track name="glow.x"/>
        <track name="c.x"/><track name="c.r"/><track name="c.y"/>
        <track name="a:b"/><track name="a_b"/>
        <track name="time"/><track name="beat.w"/>
        <track name="no way"/><track name=")" + longName + R"("/>
    </tracks></sync>)";
    auto demo = Load("Sync = {}", {{"sync.rocket", document}});
    for (const std::string& line : std::vector<std::string>{
             "[ERR] sync tracks 'glow' and 'glow.x' both set uniform glow.x: 'glow.x' is left out",
             "[ERR] sync tracks 'c.x' and 'c.r' both set uniform c.x: 'c.r' is left out",
             "[ERR] sync tracks 'a:b' and 'a_b' both set uniform a_b: 'a_b' is left out",
             "[ERR] sync track 'time' and the player's own uniform 'time' set the same uniform: the track is left out",
             "[ERR] sync track 'beat.w' and the player's own uniform 'beat' set the same uniform",
             "[ERR] sync track 'no way' gives no uniform name a shader can declare",
             "[ERR] sync track '" + longName + "' gives no uniform name",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Exactly seven [ERR] lines, one for each expected line, so c.y must raise none.
    size_t errors = 0;
    for (size_t at = log.find("[ERR]"); at != std::string::npos; at = log.find("[ERR]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 7u) << log;  // c.y is fine
}

// What the editor link asks for: the vec4 uniforms the effects read that
// nothing sets (a track cannot set a float or a sampler), which are not
// warned about while an editor is connected.
TEST_F(DemoTest, UnsetUniformsAreThoseNothingSets)
{
    // flash is set by a track, paint by the Render entry and beat by the tempo; level and picture
    // are no vec4, so only glow and zoom count as unset.
    const std::string show = DemoScenes::Effect("uniform vec4 flash; uniform vec4 glow; uniform vec4 paint; "
                                                "uniform vec4 beat; uniform vec4 zoom; uniform float level; "
                                                "uniform sampler2D picture;",
                                                "gl_FragColor = flash + glow + paint + beat + zoom + level + "
                                                "texture2D(picture, st);");
    // Render[1] is the script's only Render entry; giving it a vec4 for paint leaves paint set by
    // something other than a track.
    const std::string script = QuadDemo("Sync = {}") + "Render[1].vec4 = {paint = '1,1,1,1'}";
    const ArchiveEntries files =
        WithScenes({{"show.fx", show}, {"sync.rocket", R"(<sync><tracks><track name="flash"/></tracks></sync>)"}});
    auto demo = Load(script, files);
    EXPECT_EQ(demo->UnsetUniforms(), (std::vector<std::string>{"glow", "zoom"}));
    EXPECT_NE(log.find("uniform 'glow' is set by nothing"), std::string::npos) << log;

    // A second demo is built by hand, so SetSyncEditorConnected can come before LoadScript: the
    // unset-uniform warning is decided while the script loads.
    WriteArchive(script, files);
    Demo connected(*context);
    Open(connected);
    connected.SetSyncEditorConnected(true);
    CaptureStdout capture;
    ASSERT_TRUE(connected.LoadScript("demo.lua"));
    EXPECT_EQ(capture.Finish().find("set by nothing"), std::string::npos);
}
