/*
 * Tests three parts of the animation code: SampleTrack, which turns a time in seconds into a key
 * blended from a track's two nearest keys; Animate, which samples each track and applies it to the
 * node of the same name according to that node's kind; and ReadAnimationSet, which parses
 * AnimWriter's binary output and refuses damaged copies with one logged message. Read runs the
 * parser under a stdout capture so tests can compare that message.
 */
#include "SceneTestUtil.h"

#include "Scene/AnimWriter.h"
#include "Scene/Animation.h"

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneTest;

namespace {

// Key k: every matrix element and the value equal k.
AnimationKey KeyOf(float k)
{
    // With every element equal, one expected number checks the whole key, all 16 matrix elements
    // and the value.
    AnimationKey key;
    for (float& x : key.matrix.m)
        x = k;
    key.value = k;
    return key;
}

// The frame rate defaults to 4 keys per second.
AnimationTrack Track(std::string name, std::vector<AnimationKey> keys, double frameRate = 4)
{
    return {std::move(name), std::move(keys), frameRate};
}

struct ReadResult {
    std::unique_ptr<AnimationSet> set;
    std::string log;
};

ReadResult Read(const std::vector<uint8_t>& bytes)
{
    CaptureStdout capture;
    ReadResult result;
    result.set = ReadAnimationSet(bytes);
    result.log = capture.Finish();
    return result;
}

}  // namespace

// The time times the frame rate gives a key position t, and the keys on either side are blended
// linearly. Example: 0.625 s at 4 per second is t = 2.5, half-way between 4 and 9, giving 6.5; t
// is clamped to the first and last keys.
TEST(SampleTrack, TenKeysAtFourPerSecond)
{
    std::vector<AnimationKey> keys;
    for (int k = 0; k < 10; ++k)
        keys.push_back(KeyOf(float(k * k)));  // uneven steps, so each pair is told apart
    const AnimationTrack track = Track("t", keys);

    // For 0.1 s, t = 0.4 between keys 0 and 1; the expected value repeats the blend's own
    // arithmetic so the float result matches exactly.
    struct {
        double time;
        float expected;
    } cases[] = {
        {0.5, 4},  // t = 2.0: key 2 exactly
        {0.625, (4 + 9) / 2.0f},  // half-way between keys 2 and 3
        {2.125, (64 + 81) / 2.0f},  // half-way between keys 8 and 9
        {2.25, 81},  // t = 9 = n - 1: keys 8 and 9 at fraction 1
        {1000.0, 81},  // no looping
        {-0.01, 0},  // t in (-1, 0): the first key
        {-50.0, 0},
        {0.1, static_cast<float>(0 + 1.0f * (4 * 0.1))},
    };
    for (const auto& c : cases) {
        AnimationKey key = KeyOf(-12345);  // junk, so a missed write shows
        ASSERT_TRUE(SampleTrack(track, c.time, key));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(key.matrix[i], c.expected) << "time " << c.time << " element " << i;
        EXPECT_EQ(key.value, c.expected) << "time " << c.time;
    }
}

// The single-precision difference of two keys is widened to double, scaled by the fraction and
// added before rounding back to float; the test repeats that order, with element 5 spanning 1e8 to
// -3.3 and element 0 small.
TEST(SampleTrack, BlendsInDoubleFromASinglePrecisionDifference)
{
    AnimationKey a = KeyOf(0.1f);
    AnimationKey b = KeyOf(0.7f);
    a.matrix[5] = 1e8f;
    b.matrix[5] = -3.3f;
    const AnimationTrack track = Track("t", {a, b}, 3);
    const double time = 0.1;
    const double frac = 3 * time;  // t = 0.3: key 0, fraction 0.3 from the unrounded t

    AnimationKey key;
    ASSERT_TRUE(SampleTrack(track, time, key));
    for (int i : {0, 5}) {
        const float difference = b.matrix[i] - a.matrix[i];
        EXPECT_EQ(key.matrix[i], static_cast<float>(a.matrix[i] + static_cast<double>(difference) * frac));
    }
}

// An empty track returns false and leaves the key as it was; a one-key track returns that key at
// any time, before or after it.
TEST(SampleTrack, ShortTracks)
{
    AnimationKey key = KeyOf(-1);
    EXPECT_FALSE(SampleTrack(Track("empty", {}), 1.0, key));
    EXPECT_EQ(key.value, -1);  // untouched

    for (double time : {-3.0, 0.0, 0.7, 99.0}) {
        key = KeyOf(-1);
        EXPECT_TRUE(SampleTrack(Track("one", {KeyOf(7)}), time, key));
        EXPECT_EQ(key.value, 7);
        EXPECT_EQ(key.matrix[15], 7);
    }
}

namespace {

// A root group with a transform, a joint and a camera named after their
// kinds, all at their loaded values.
struct PosedScene {
    // The root is a member and the other nodes are handed to the tree by AddChild; the raw
    // pointers are kept only to check their fields afterwards.
    Group root{"root"};
    Transform* transform = new Transform("transform", Translation(1, 2, 3));
    Joint* joint = new Joint("joint", Translation(4, 5, 6));
    Camera* camera = new Camera("camera", 45);
    Group* group = new Group("group");

    PosedScene()
    {
        // The joint sits under the transform, so tracks must reach nodes below the root's direct
        // children.
        root.AddChild(transform);
        transform->AddChild(joint);
        root.AddChild(camera);
        root.AddChild(group);
    }
};

AnimationKey Posed(const Matrix4& m, float value)
{
    return {m, value};
}

}  // namespace

// Transforms and joints take the key's matrix as their local matrix and are visible only when the
// value is above 0.5; cameras take the value as fov; a group and an unmatched track change
// nothing.
TEST(Animate, AppliesTracksByNodeKind)
{
    PosedScene scene;
    const AnimationSet set({
        Track("transform", {Posed(Translation(9, 9, 9), 0.5f)}),
        Track("joint", {Posed(Translation(8, 8, 8), 0.51f)}),
        Track("camera", {Posed(Translation(7, 7, 7), 30)}),
        Track("group", {Posed(Translation(6, 6, 6), 0)}),
        Track("nobody", {Posed(Translation(5, 5, 5), 0)}),
    });
    Animate(set, 0.0, &scene.root);

    ExpectNear(scene.transform->local, Translation(9, 9, 9), 0);
    EXPECT_FALSE(scene.transform->visible);  // 0.5 is not above 0.5
    ExpectNear(scene.joint->local, Translation(8, 8, 8), 0);
    EXPECT_TRUE(scene.joint->visible);
    EXPECT_EQ(scene.camera->fov, 30);
    EXPECT_TRUE(scene.camera->visible);
    EXPECT_TRUE(scene.group->visible);  // a group's track drives nothing
}

TEST(Animate, NodesWithoutAUsableTrackKeepTheirValues)
{
    PosedScene scene;
    const AnimationSet set({Track("transform", {})});
    // An empty track samples nothing, so the transform keeps its loaded matrix; a null root is
    // accepted and changes nothing.
    Animate(set, 1.0, &scene.root);
    Animate(set, 1.0, nullptr);
    ExpectNear(scene.transform->local, Translation(1, 2, 3), 0);
    ExpectNear(scene.joint->local, Translation(4, 5, 6), 0);
    EXPECT_EQ(scene.camera->fov, 45);
}

TEST(Animate, TheLaterOfTwoTracksWithOneNameWins)
{
    PosedScene scene;
    // Both same-named tracks are kept and applied in order, so the later value, 20, ends up in
    // fov.
    const AnimationSet set({Track("camera", {Posed({}, 10)}), Track("camera", {Posed({}, 20)})});
    EXPECT_EQ(set.Tracks().size(), 2u);
    Animate(set, 0.0, &scene.root);
    EXPECT_EQ(scene.camera->fov, 20);
}

TEST(ReadAnimationSet, KeyFormatsRoundTrip)
{
    const std::vector<AnimationKey> keys = {Posed(Translation(1, 2, 3), 0.25f), Posed(RotationZ(10), 2)};
    // Keys take 64 bytes in format 0 and 68 in formats 1 and 2. After the 12-byte header, each
    // track takes its name (2 bytes for "a", 1 for the empty one) and a 4-byte key count, so
    // format 1 gives 12 + 6 + 136 + 5 = 159 bytes.
    for (uint8_t format : {0, 1, 2}) {
        SCOPED_TRACE(int(format));
        AnimWriter writer(format, 25);
        writer.WriteTrack("a", keys);
        writer.WriteTrack("", {});
        const std::vector<uint8_t> bytes = writer.Bytes();
        EXPECT_EQ(bytes.size(), 12 + (2 + 4 + 2 * (format ? 68 : 64)) + (1 + 4));

        ReadResult read = Read(bytes);
        ASSERT_TRUE(read.set);
        EXPECT_EQ(read.log, "");
        const auto& tracks = read.set->Tracks();
        ASSERT_EQ(tracks.size(), 2u);
        EXPECT_EQ(tracks[0].name, "a");
        EXPECT_EQ(tracks[0].frameRate, 25.0);
        ASSERT_EQ(tracks[0].keys.size(), 2u);
        ExpectNear(tracks[0].keys[1].matrix, RotationZ(10), 0);
        // Format 0 stores no value, and its keys read back with value 1.
        EXPECT_EQ(tracks[0].keys[0].value, format ? 0.25f : 1.0f);
        EXPECT_EQ(tracks[1].keys.size(), 0u);
        EXPECT_EQ(read.set->Find("a"), &tracks[0]);
    }
}

TEST(ReadAnimationSet, FormatZeroKeepsTransformsVisibleAndSetsFovToOne)
{
    PosedScene scene;
    AnimWriter writer(0, 30);
    const std::vector<AnimationKey> keys = {Posed(Translation(1, 1, 1), 0), Posed(Translation(2, 2, 2), 0)};
    writer.WriteTrack("transform", keys);
    writer.WriteTrack("camera", keys);
    ReadResult read = Read(writer.Bytes());
    ASSERT_TRUE(read.set);
    // Time 10 s is past the last key, so the second key applies; value 1 is above 0.5, which keeps
    // the transform visible, and it also becomes the camera's fov.
    Animate(*read.set, 10.0, &scene.root);
    EXPECT_TRUE(scene.transform->visible);
    ExpectNear(scene.transform->local, Translation(2, 2, 2), 0);
    EXPECT_EQ(scene.camera->fov, 1.0f);
}

TEST(ReadAnimationSet, RefusesBadDataWithOneMessage)
{
    AnimWriter writer(1, 30);
    writer.WriteTrack("a", {{Posed({}, 1)}});
    const std::vector<uint8_t> good = writer.Bytes();
    // Patches the track count at byte 8, inside the 12-byte header, and the first key count at
    // byte 14, just after the header and the 2-byte name "a".
    auto withCounts = [&](int32_t trackCount, uint32_t keyCount) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + 8, &trackCount, 4);
        std::memcpy(bytes.data() + 14, &keyCount, 4);
        return bytes;
    };
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[2] = 'X';

    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* log;
    } cases[] = {
        {"wrong magic", wrongMagic, "[ERR] Invalid header\n\n"},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 11),
         "[ERR] Broken animation: the header at offset 0 runs past the end of the data.\n\n"},
        {"too many tracks", withCounts(0x7FFFFFFF, 1),
         "[ERR] Broken animation: the track list at offset 12 runs past the end of the data.\n\n"},
        {"too many keys", withCounts(1, 0xFFFFFFFF),
         "[ERR] Broken animation: the track at offset 12 runs past the end of the data.\n\n"},
    };
    for (const auto& c : cases) {
        ReadResult read = Read(c.bytes);
        EXPECT_FALSE(read.set) << c.what;
        EXPECT_EQ(read.log, c.log) << c.what;
    }

    // A negative track count reads as no tracks: an empty set, not an error.
    ReadResult none = Read(withCounts(-4, 1));
    ASSERT_TRUE(none.set);
    EXPECT_TRUE(none.set->Tracks().empty());
}

TEST(ReadAnimationSet, EveryTruncationFailsCleanly)
{
    AnimWriter writer(1, 30);
    writer.WriteTrack("first", {{Posed({}, 1), Posed({}, 0)}});
    writer.WriteTrack("second", {{Posed({}, 1)}});
    const std::vector<uint8_t> bytes = writer.Bytes();
    for (size_t size = 0; size < bytes.size(); ++size) {
        // An exact-size copy for each shorter length, so any prefix of the file must be refused.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Read(prefix).set) << size;
    }
}
