// The scenes made from converted models: the knight walking through the
// dungeon, and the knight on the road stage.
#include "Compose.h"
#include "LoadedScene.h"
#include "Scenes.h"

#include <cmath>
#include <vector>

namespace DemoGen {
namespace {

constexpr float DungeonSeconds = 68;
constexpr float WalkSpeed = 1.15f;  // units per second

struct Point2 {
    float x, z;
};

// The knight's way through the hall: in from the west colonnade, once
// round the hall and on into a second round.
const std::vector<Point2> WalkWay = {{-16, 0}, {-9, 1},   {-4, 4},     {4, 5.5f}, {12, 4.5f}, {16, 0},
                                     {12, -4.5f}, {4, -6}, {-5, -4.5f}, {-9, 0},   {-5, 3.5f},  {3, 5}, {10, 4}};

Point2 CatmullRom(const Point2& a, const Point2& b, const Point2& c, const Point2& d, float t)
{
    auto f = [&](float p0, float p1, float p2, float p3) {
        return 0.5f * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                       (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    };
    return {f(a.x, b.x, c.x, d.x), f(a.z, b.z, c.z, d.z)};
}

// The way as a dense polyline, for walking it at an even speed.
std::vector<Point2> DenseWay()
{
    std::vector<Point2> dense;
    size_t n = WalkWay.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (int s = 0; s < 40; ++s)
            dense.push_back(CatmullRom(WalkWay[i ? i - 1 : 0], WalkWay[i], WalkWay[i + 1], WalkWay[std::min(i + 2, n - 1)],
                                       s / 40.0f));
    dense.push_back(WalkWay.back());
    return dense;
}

// Position and heading (radians about +Y, 0 facing +Z) after distance d.
struct Pose {
    float x, z, heading;
};

Pose WayAt(const std::vector<Point2>& way, float d)
{
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        float dx = way[i + 1].x - way[i].x, dz = way[i + 1].z - way[i].z, len = std::hypot(dx, dz);
        if (d <= len || i + 2 == way.size()) {
            float f = len > 0 ? std::min(1.0f, d / len) : 0;
            return {way[i].x + dx * f, way[i].z + dz * f, std::atan2(dx, dz)};
        }
        d -= len;
    }
    return {way[0].x, way[0].z, 0};
}

// Heading smoothed over the next and last metre, so turns do not snap.
Pose SmoothWayAt(const std::vector<Point2>& way, float d)
{
    Pose p = WayAt(way, d), a = WayAt(way, std::max(0.0f, d - 1)), b = WayAt(way, d + 1);
    p.heading = std::atan2(b.x - a.x, b.z - a.z);
    return p;
}

// The walk clip repeated: key k of the loop is key k mod (n - 1) of the
// clip, whose last key closes the cycle on its first.
void LoopTracks(ConvertedScene& scene, size_t firstTrack, int keys)
{
    for (size_t i = firstTrack; i < scene.tracks.size(); ++i) {
        auto& clip = scene.tracks[i].keys;
        size_t period = clip.size() > 1 ? clip.size() - 1 : 1;
        std::vector<Aster::AnimationKey> looped;
        for (int k = 0; k < keys; ++k)
            looped.push_back(clip[size_t(k) % period]);
        clip = std::move(looped);
    }
}

Vector4 Offset(const Pose& p, float side, float up, float ahead)
{
    float fx = std::sin(p.heading), fz = std::cos(p.heading);  // forward
    return {p.x + fx * ahead + fz * side, up, p.z + fz * ahead - fx * side, 1};
}

void AddDungeonCameras(ConvertedScene& scene, const std::vector<Point2>& way, int keys)
{
    auto at = [&](double t) { return SmoothWayAt(way, WalkSpeed * float(t)); };
    auto rig = [&](const std::string& name, float fov, std::function<Matrix4(double)> place) {
        scene.root.children.push_back(CameraRig(name, fov));
        AddTrack(scene, name, keys, RigFov(fov), place);
    };
    rig("Camera", 55, [&](double t) {  // behind and above, a little late
        Pose p = at(t), q = at(std::max(0.0, t - 1.2));
        q.heading = p.heading;
        return LookFrom(Offset(q, 0.3f, 2.4f, -4.0f), Offset(p, 0, 1.3f, 1.5f));
    });
    rig("CamFront", 45, [&](double t) {  // ahead, low, looking back up at him
        Pose p = at(t);
        return LookFrom(Offset(p, -0.6f, 0.5f, 3.6f), Offset(p, 0, 1.5f, 0));
    });
    rig("CamSide", 50, [&](double t) {  // tracking beside him
        Pose p = at(t);
        return LookFrom(Offset(p, 3.0f, 1.5f, 0.8f), Offset(p, 0, 1.1f, 0));
    });
    rig("CamHigh", 65, [&](double t) {  // high in the hall, panning after him
        Pose p = at(t);
        return LookFrom({2.0f + 6.0f * float(std::sin(t * 0.05)), 3.9f, 0.5f, 1}, Offset(p, 0, 0.8f, 0));
    });
}

}  // namespace

bool BuildDungeonScene(const std::string& modelsFolder, ConvertedScene& scene)
{
    ConvertedScene dungeon, knight;
    if (!LoadConvertedScene(modelsFolder + "/dungeon/dungeon.MRZ", dungeon) ||
        !LoadConvertedScene(modelsFolder + "/walker/walker.MRZ", knight))
        return false;
    const int keys = int(DungeonSeconds * scene.fps) + 1;
    scene.root = Group("dungeon");
    std::vector<OutNode> skins = PlaceModel(scene, scene.root, std::move(dungeon), "d.");
    size_t firstKnightTrack = scene.tracks.size();
    OutNode walker = Transform("walker");
    std::vector<OutNode> knightSkins = PlaceModel(scene, walker, std::move(knight), "k.");
    LoopTracks(scene, firstKnightTrack, keys);
    scene.root.children.push_back(std::move(walker));
    // The lever's own clip plays once at the start; its tracks stay short.
    std::vector<Point2> way = DenseWay();
    AddTrack(scene, "walker", keys, 1.0f, [&](double t) {
        Pose p = SmoothWayAt(way, WalkSpeed * float(t));
        return Translation(p.x, 0, p.z) * RotationY(p.heading);
    });
    AddDungeonCameras(scene, way, keys);
    for (auto* list : {&skins, &knightSkins})
        for (OutNode& skin : *list)
            scene.root.children.push_back(std::move(skin));
    return true;
}

bool BuildStageScene(const std::string& modelsFolder, ConvertedScene& scene)
{
    ConvertedScene road, knight;
    if (!LoadConvertedScene(modelsFolder + "/road/road.MRZ", road) ||
        !LoadConvertedScene(modelsFolder + "/knight/knight.MRZ", knight))
        return false;
    scene.root = Group("stage");
    std::vector<OutNode> skins = PlaceModel(scene, scene.root, std::move(road), "r.");
    OutNode stand = Transform("stand", RotationY(0.5f));
    std::vector<OutNode> knightSkins = PlaceModel(scene, stand, std::move(knight), "k.");
    scene.root.children.push_back(std::move(stand));
    // Still cameras: the stage's scene time jumps between clips.
    scene.root.children.push_back(CameraRig("Camera", 50, LookFrom({2.0f, 1.7f, 3.4f, 1}, {0, 0.95f, 0, 1})));
    scene.root.children.push_back(CameraRig("CamClose", 40, LookFrom({-1.7f, 1.3f, 3.3f, 1}, {0, 1.0f, 0, 1})));
    for (auto* list : {&skins, &knightSkins})
        for (OutNode& skin : *list)
            scene.root.children.push_back(std::move(skin));
    return true;
}

}  // namespace DemoGen
