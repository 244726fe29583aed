// Constructing a scene: the MRZ file, its camera and animation, and every
// way the load can fail, each leaving a scene that still updates and draws.
#include "SceneLoadFixture.h"

#include "Gfx/DrawList.h"
#include "Scene/Animation.h"

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

// The triangle scene as archive text. withCamera adds the "Camera" transform at depth 1, beside
// the material and mesh under root.
std::string TriangleFile(bool withCamera = true)
{
    MrzWriter writer = TriangleScene();
    if (withCamera)
        WriteCamera(writer, 1);
    return Text(writer.Bytes());
}

std::string StillAnimation()
{
    // One track for the node "tri" holding a single key at the origin, so an animation exists but
    // moves nothing.
    AnimWriter writer(1, 30);
    const AnimationKey key{Translation(0, 0, 0), 1.0f};
    writer.WriteTrack("tri", std::span(&key, 1));
    return Text(writer.Bytes());
}

// tags is read in pairs of a letter and a depth digit. "G" writes a group named "g" and any other
// letter writes an "XYZ" record with no payload. "G0G2" writes depth 0 and then depth 2, skipping
// a level. A trailing odd character is ignored, and "" writes no records at all.
std::string RecordsFile(const std::string& tags)
{
    MrzWriter writer;
    for (size_t i = 0; i + 1 < tags.size(); i += 2) {
        // The digit minus '0' gives the depth, so only the digits 0 to 9 mean anything here.
        const auto depth = static_cast<uint8_t>(tags[i + 1] - '0');
        if (tags[i] == 'G')
            writer.WriteGroup(depth, "g");
        else
            writer.WriteRecord("XYZ", depth, {});
    }
    return Text(writer.Bytes());
}

// True when the parts appear in this order.
bool InOrder(const std::string& text, std::initializer_list<std::string> parts)
{
    // Each search starts where the previous part ended, so parts cannot overlap. An empty list is
    // trivially in order.
    size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos)
            return false;
        at += part.size();
    }
    return true;
}

}  // namespace

TEST_F(SceneTest, FailedLoadLogsAndLeavesAnEmptySceneThatUpdatesAndDraws)
{
    // A lower-case ".mrz" ending and a bare "MRZ" are both rejected by type. The header case is an
    // 8-byte string, with its length given because of the embedded zero bytes. The record cases
    // cover a depth jump, two roots, no records and an unknown first tag.
    struct {
        const char* path;
        std::string file;  // stored under path in the archive; empty for none
        std::initializer_list<std::string> logged;
    } cases[] = {
        {"s\\lower.mrz", TriangleFile(), {"[ERR] Not supported type. -> s\\lower.mrz\n\n"}},
        {"MRZ", TriangleFile(), {"[ERR] Not supported type. -> MRZ\n\n"}},
        {"s\\absent.MRZ", "", {"[ERR] nofile MRZ. [s\\absent.MRZ]\n\n"}},
        {"s\\header.MRZ", std::string("MRZX\x01\0\0\0", 8), {"[ERR] Invalid header\n\n", "[ERR] can't load MRZ. [s\\header.MRZ]\n\n"}},
        {"s\\rise.MRZ", RecordsFile("G0G2"),
         {"[ERR] Invalid hierarchy or broken format.\n\n", "[ERR] can't load MRZ. [s\\rise.MRZ]\n\n"}},
        {"s\\roots.MRZ", RecordsFile("G0G0"),
         {"[ERR] Invalid hierarchy\n\n", "[ERR] can't load MRZ. [s\\roots.MRZ]\n\n"}},
        {"s\\none.MRZ", RecordsFile(""), {"[ERR] can't load MRZ. [s\\none.MRZ]\n\n"}},
        {"s\\tag.MRZ", RecordsFile("X0G0"), {"[ERR] can't load MRZ. [s\\tag.MRZ]\n\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ArchiveEntries entries;
        // An empty file leaves the path out of the archive, which gives the "nofile" message.
        if (!c.file.empty())
            entries.push_back({c.path, c.file});
        // Each case mounts only its own entries, so an earlier case's file is not seen.
        MountArchive(archive, entries);
        Load(c.path);
        EXPECT_TRUE(InOrder(log, c.logged)) << log;
        // No "Animation" line is printed, because a failed scene never looks for its animation
        // file.
        EXPECT_EQ(log.find("Animation"), std::string::npos) << log;
        EXPECT_EQ(Data().root, nullptr);
        EXPECT_EQ(Data().camera, nullptr);
        EXPECT_EQ(Data().animation, nullptr);
        ASSERT_NE(Data().renderer, nullptr);

        // The scene time 1.5 and demo time 2.5 differ so the check below can tell which one feeds
        // "time".
        Update("Camera", 1.5, 2.5);
        EXPECT_EQ(Vectors().count("eyepos"), 0u);
        // "time" carries the scene time, 1.5, in all four components, even with no camera or root.
        ExpectVector(Vectors().at("time"), {1.5f, 1.5f, 1.5f, 1.5f});
        // With no camera, the view matrix stays a default Matrix4 and no "eyepos" is set.
        ExpectMatrix(GlobalMatrix("view"), Matrix4{});
        // Drawing a null root records no commands.
        Data().renderer->Draw(Data().root, Matrix4{}, nullptr);
        EXPECT_EQ(Data().renderer->GetDrawList().CommandCount(), 0);
    }
}

// The animation path is built from the scene path: "s\x.MRZ" gives "s\x_mrz.anim". A missing
// camera is only a warning, and a bad animation header is reported through the same "not found"
// error.
TEST_F(SceneTest, MissingCameraOrAnimationIsLoggedAndTheSceneStillLoads)
{
    struct {
        const char* name;
        std::string scene;
        std::string animation;  // stored as s\x_mrz.anim; empty for none
        std::initializer_list<std::string> logged;
        bool hasCamera, hasAnimation;
    } cases[] = {
        {"complete", TriangleFile(), StillAnimation(), {}, true, true},
        {"no camera", TriangleFile(false), StillAnimation(), {"[WRN] can't find Camera node. [s\\x.MRZ]\n\n"}, false, true},
        {"no animation", TriangleFile(), "", {"[ERR] not found Animation. [s\\x_mrz.anim]\n\n"}, true, false},
        {"animation header", TriangleFile(), "ANX\x01", {"[ERR] Invalid header\n\n", "[ERR] not found Animation. [s\\x_mrz.anim]\n\n"},
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEntries entries{{"s\\x.MRZ", c.scene}};
        if (!c.animation.empty())
            entries.push_back({"s\\x_mrz.anim", c.animation});
        MountArchive(archive, entries);
        Load("s\\x.MRZ");
        EXPECT_TRUE(InOrder(log, c.logged)) << log;
        // InOrder accepts any log for an empty list, so the complete case checks that nothing was
        // printed at all.
        if (c.logged.size() == 0) {
            EXPECT_EQ(log, "");
        }
        // An assertion failure here ends the whole test, skipping the remaining cases.
        ASSERT_NE(Data().root, nullptr);
        EXPECT_EQ(Data().root->name, "root");
        EXPECT_EQ(Data().camera != nullptr, c.hasCamera);
        if (Data().camera) {
            // The camera is the transform named "Camera", not its "CameraShape" child.
            EXPECT_EQ(Data().camera, Find("Camera"));
        }
        EXPECT_EQ(Data().animation != nullptr, c.hasAnimation);
        // The size is 640 x 480 in every case, whether or not a camera or animation was found.
        EXPECT_EQ(Data().width, 640);
        EXPECT_EQ(Data().height, 480);
    }
}

// "s\x.MRZ.MRZ" still ends in ".MRZ" and is accepted. Only the text from the last dot onward is
// replaced, so the animation is looked up as "s\x.MRZ_mrz.anim".
TEST_F(SceneTest, PathEndingIsComparedExactlyAndTheAnimationIsNamedAfterTheLastDot)
{
    MountArchive(archive, {{"s\\x.MRZ.MRZ", TriangleFile()}, {"s\\x.MRZ_mrz.anim", StillAnimation()}});
    Load("s\\x.MRZ.MRZ");
    EXPECT_EQ(log, "");
    EXPECT_NE(Data().root, nullptr);
    EXPECT_NE(Data().animation, nullptr);
}

// Forward slashes become backslashes and everything after the last separator is dropped.
// "scenes/a/b.MRZ" gives "scenes\a\", and a path with no separator gives "".
TEST(DirectoryOf, KeepsTheFolderWithBackslashes)
{
    struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"scenes/a/b.MRZ", "scenes\\a\\"},
        {"scenes\\a/b.MRZ", "scenes\\a\\"},
        {"b.MRZ", ""},
        {"/b.MRZ", "\\"},
        {"scenes/", "scenes\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryOf(c.path), c.folder) << c.path;
}
