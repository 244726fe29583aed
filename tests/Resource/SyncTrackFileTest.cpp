/*
 * Tests the per-track binary file and the mapping between track names and file names.
 * SyncTrackFileName, SyncTrackFileNameStaysInside and SyncTrackNameOf are checked together on each
 * name. ReadSyncTrackFile is fed both writer output and hand-built bytes from TrackBytes, and a
 * damaged file must fail with one message and leave the track's keys as they were.
 */
#include "Resource/SyncTrackFile.h"

#include "Core/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RawKey {
    int32_t row;
    float value;
    uint8_t interpolation;
};

// Writes a 4-byte key count, then 9 bytes per key (row, value, interpolation); the count is taken
// as given rather than from the list, so a file can promise more keys than it holds. One key gives
// 4 + 9 = 13 bytes.
std::vector<uint8_t> TrackBytes(int32_t count, std::initializer_list<RawKey> keys)
{
    Aster::ByteWriter writer;
    writer.Put(count);
    for (const RawKey& key : keys) {
        writer.Put(key.row);
        writer.Put(key.value);
        writer.Put(key.interpolation);
    }
    return writer.Bytes();
}

// In these cases letters, '.' and '/' pass through, and the other bytes become '-' and two
// uppercase hex digits, one escape per UTF-8 byte of the accented letter. Because '/' passes, a
// name can form a path; StaysInside refuses it here for a leading '/', a '..' segment or '//',
// while the name still reads back.
TEST(SyncTrackFileTest, NamesEncodeEveryOtherByte)
{
    struct Case {
        const char* track;
        const char* file;
        bool inside;
    } cases[] = {
        {"flash", "sync_flash.track", true},
        {"camera:dist", "sync_camera-3Adist.track", true},
        {"glow.x", "sync_glow.x.track", true},
        {"a b\xC3\xA9", "sync_a-20b-C3-A9.track", true},
        {"fx/level", "sync_fx/level.track", true},
        {"/../../up", "sync_/../../up.track", false},
        {"x//y", "sync_x//y.track", false},
    };
    for (const Case& c : cases) {
        std::string file = SyncTrackFileName("sync", c.track);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(SyncTrackFileNameStaysInside(file), c.inside) << file;
        std::string name;
        EXPECT_TRUE(SyncTrackNameOf("sync", file, name)) << file;
        EXPECT_EQ(name, c.track);
    }
    EXPECT_FALSE(SyncTrackFileNameStaysInside("/abs.track"));
}

TEST(SyncTrackFileTest, OnlyTheEditorsSpellingNamesATrack)
{
    // Each file is refused: an empty name, lowercase or short escapes, a raw space, a wrong prefix
    // or extension, and '-41', an escape of a letter the encoder writes plainly, so each track has
    // just one file name.
    for (const char* file : {"sync_.track", "sync_a-3a.track", "sync_a-3.track", "sync_a-.track", "sync_a b.track",
                             "sync_a.trac", "sync.track", "other_a.track", "syncx_a.track", "sync_a-41.track"}) {
        // Preset so the test shows that a refused file leaves the output name unchanged.
        std::string name = "kept";
        EXPECT_FALSE(SyncTrackNameOf("sync", file, name)) << file;
        EXPECT_EQ(name, "kept");
    }
}

TEST(SyncTrackFileTest, WrittenKeysReadBack)
{
    SyncTrack track("t");
    // Set out of row order, yet after reading Keys()[1] is row 9, so keys are held sorted by row.
    track.SetKey({9, -1.5f, SyncInterpolation::Ramp});
    track.SetKey({0, 2, SyncInterpolation::Smooth});
    SyncTrack read("t");
    std::string error;
    ASSERT_TRUE(ReadSyncTrackFile(SyncTrackFileBytes(track), read, error)) << error;
    ASSERT_EQ(read.Keys().size(), 2u);
    EXPECT_EQ(read.Keys()[1].row, 9);
    EXPECT_EQ(read.Keys()[1].value, -1.5f);
    EXPECT_EQ(read.Keys()[1].interpolation, SyncInterpolation::Ramp);
}

TEST(SyncTrackFileTest, OutOfOrderAndRepeatedRows)
{
    SyncTrack track("t");
    std::string error;
    // Keys are sorted by row on reading, and of the two keys at row 8 the later one, value 3, is
    // kept.
    ASSERT_TRUE(ReadSyncTrackFile(TrackBytes(3, {{8, 1, 0}, {2, 5, 1}, {8, 3, 0}}), track, error));
    ASSERT_EQ(track.Keys().size(), 2u);
    EXPECT_EQ(track.Keys()[0].row, 2);
    EXPECT_EQ(track.Keys()[1].value, 3);
}

TEST(SyncTrackFileTest, DamagedFilesLeaveTheTrackAlone)
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    // Two bytes cannot hold the count, which is then reported as 0; negative and huge counts fail
    // the same check against the file size, and key errors name the key's index and row.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{1, 2}, "its key count 0 runs past the file's 2 bytes"},
        {TrackBytes(2, {{0, 1, 0}}), "its key count 2 runs past the file's 13 bytes"},
        {TrackBytes(2000000000, {}), "its key count 2000000000 runs past the file's 4 bytes"},
        {TrackBytes(-1, {}), "its key count -1 runs past the file's 4 bytes"},
        {TrackBytes(2, {{0, 1, 0}, {4, 1, 4}}), "key 1 (row 4) has an interpolation past 3"},
        {TrackBytes(1, {{0, nan, 0}}), "key 0 (row 0) has a value that is not a finite number"},
        {TrackBytes(1, {{0, -inf, 0}}), "key 0 (row 0) has a value that is not a finite number"},
        {TrackBytes(1, {{-3, 1, 0}}), "key 0 (row -3) has a negative row"},
    };
    for (const Case& c : cases) {
        SyncTrack track("t");
        // A key is set first so each case can show that the failed read replaced nothing.
        track.SetKey({1, 7, SyncInterpolation::Step});
        std::string error;
        EXPECT_FALSE(ReadSyncTrackFile(c.bytes, track, error));
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(track.Keys().size(), 1u);
        EXPECT_EQ(track.Keys()[0].value, 7);
    }
}

}  // namespace
