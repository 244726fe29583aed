#include "Core/SyncTempo.h"
#include "Core/SyncTrack.h"
#include "Core/SyncTracks.h"
#include "Core/SyncUniformName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using I = SyncInterpolation;

SyncTrack MakeTrack(std::initializer_list<SyncKey> keys)
{
    SyncTrack track("t");
    for (const SyncKey& key : keys)
        track.SetKey(key);
    return track;
}

TEST(SyncTrackTest, ValuesAgainstHandComputedOnes)
{
    // Keys at rows 4, 8, 16 (given out of order), from 2 to 10 to -6.
    struct Case {
        I firstInterpolation;
        double row;
        float expected;
    } cases[] = {
        {I::Linear, -3, 2},       // before the first key: its value
        {I::Linear, 0, 2},
        {I::Linear, 4, 2},        // at a key
        {I::Linear, 5, 4},        // t = 1/4
        {I::Linear, 6.5, 7},      // fractional row, t = 5/8
        {I::Linear, 8, 10},
        {I::Linear, 12, 10},      // step after 8 (the second key steps)
        {I::Linear, 16, -6},
        {I::Linear, 1e12, -6},    // after the last key: its value
        {I::Step, 7.99, 2},
        {I::Smooth, 6, 2 + 8 * 0.5f},           // t = 1/2: smooth gives 1/2
        {I::Smooth, 5, 2 + 8 * (0.0625f * 2.5f)},  // t = 1/4: t*t*(3-2t) = 5/32
        {I::Ramp, 5, 2 + 8 * 0.0625f},          // t*t
        {I::Ramp, 7, 2 + 8 * 0.5625f},
        {I::Linear, NAN, 2},
    };
    for (const Case& c : cases) {
        SyncTrack track = MakeTrack({{16, -6, I::Linear}, {4, 2, c.firstInterpolation}, {8, 10, I::Step}});
        EXPECT_NEAR(track.ValueAt(c.row), c.expected, 1e-5)
            << SyncInterpolationName(c.firstInterpolation) << " at row " << c.row;
    }
}

TEST(SyncTrackTest, EmptyTrackIsZeroAndKeysAreEdited)
{
    SyncTrack track("t");
    EXPECT_EQ(track.ValueAt(3), 0);

    track.SetKey({2, 1, I::Linear});
    track.SetKey({2, 5, I::Step});  // a repeated row keeps the last
    ASSERT_EQ(track.Keys().size(), 1u);
    EXPECT_EQ(track.ValueAt(0), 5);
    ASSERT_NE(track.KeyAt(2), nullptr);
    EXPECT_EQ(track.KeyAt(2)->interpolation, I::Step);

    EXPECT_FALSE(track.DeleteKey(3));
    EXPECT_TRUE(track.DeleteKey(2));
    EXPECT_EQ(track.ValueAt(3), 0);
}

TEST(SyncTrackTest, SteadyAndRandomRowsAgree)
{
    // The remembered position must never change a value: walk forward,
    // backward and jump, comparing with a fresh track each time.
    SyncTrack walked("t");
    for (int row = 0; row < 200; row += 3)
        walked.SetKey({row, float(row % 7), I(row % kSyncInterpolations)});
    for (double row : {0.0, 0.5, 1.0, 2.9, 3.0, 150.2, 10.0, 9.0, 199.0, 250.0, -1.0, 60.5, 61.0}) {
        SyncTrack fresh = walked;
        fresh.ValueAt(0);
        EXPECT_EQ(walked.ValueAt(row), fresh.ValueAt(row)) << row;
    }
    walked.DeleteKey(60);  // the remembered key can go away
    SyncTrack fresh = walked;
    EXPECT_EQ(walked.ValueAt(61), fresh.ValueAt(61));
}

TEST(SyncTrackTest, TempoMapsTimeToRowsAndBack)
{
    SyncTempo tempo;  // 125 bpm, 8 rows a beat
    tempo.offset = 0.5;
    EXPECT_DOUBLE_EQ(tempo.RowAt(0.5), 0);
    EXPECT_DOUBLE_EQ(tempo.BeatAt(0.5 + 60.0 / 125 * 16), 16);  // beat 17 counted from 1
    EXPECT_DOUBLE_EQ(tempo.RowAt(tempo.TimeOfRow(37)), 37);
}

TEST(SyncTrackTest, TracksKeepTheirOrder)
{
    SyncTracks tracks;
    tracks.FindOrAdd("b");
    tracks.FindOrAdd("a");
    EXPECT_EQ(&tracks.FindOrAdd("b"), &tracks[0]);
    EXPECT_EQ(tracks.Count(), 2u);
    EXPECT_EQ(tracks.Find("c"), nullptr);
}

TEST(SyncTrackTest, TrackNamesGiveUniforms)
{
    constexpr int kWhole = kSyncWholeUniform;
    struct Case {
        const char* track;
        const char* uniform;  // null: none
        int component;
    } cases[] = {
        {"flash", "flash", kWhole},
        {"glow.x", "glow", 0},    {"glow.w", "glow", 3},
        {"col.r", "col", 0},      {"col.g", "col", 1},  {"col.b", "col", 2}, {"col.a", "col", 3},
        {"camera:dist", "camera_dist", kWhole},
        {"camera:eye.z", "camera_eye", 2},
        {"a:b:c", "a_b_c", kWhole},
        {"_x9", "_x9", kWhole},
        {"glow.q", nullptr, 0},   {"glow.", nullptr, 0}, {".x", nullptr, 0}, {"9lives", nullptr, 0},
        {"a b", nullptr, 0},      {"gl_Color", nullptr, 0}, {"", nullptr, 0}, {"x.y.z", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string uniform = "unset";
        int component = 7;
        EXPECT_EQ(SyncUniformOf(c.track, uniform, component), c.uniform != nullptr) << c.track;
        if (c.uniform) {
            EXPECT_EQ(uniform, c.uniform) << c.track;
            EXPECT_EQ(component, c.component) << c.track;
        }
    }
}

}  // namespace
