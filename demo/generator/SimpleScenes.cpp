// The quad, card and intro scenes, made entirely here.
#include "Compose.h"
#include "Scenes.h"
#include "Shapes.h"

#include <cmath>

namespace DemoGen {

// The mesh names its material by the shared name "screen", and no tracks are added.
ConvertedScene BuildQuadScene()
{
    ConvertedScene scene;
    scene.root = Group("quad");
    scene.root.children.push_back(Material("screen"));
    scene.root.children.push_back(Mesh(ScreenQuad("screen", "screen")));
    scene.root.children.push_back(CameraRig("Camera", 45, Translation(0, 0, 3)));
    return scene;
}

ConvertedScene BuildCardScene(const std::string& name, const std::string& png)
{
    ConvertedScene scene;
    scene.root = Group(name);
    // The material's texture and the textures entry must carry the same name, name + ".png".
    scene.root.children.push_back(Material("card", {1, 1, 1, 1}, name + ".png"));
    scene.root.children.push_back(Mesh(ScreenQuad("card", "card")));
    scene.root.children.push_back(CameraRig("Camera", 45, Translation(0, 0, 3)));
    scene.textures.push_back({name + ".png", png});
    return scene;
}

namespace {

constexpr int IntroSeconds = 26;
constexpr int RingCount = 30;
constexpr float RingSpacing = 4.0f;
constexpr float FlightSpeed = 4.2f;  // units per second along -Z

void AddRings(ConvertedScene& scene)
{
    // Rings stand every 4 units from z = 0 to z = −116, and every third ring gets spokes, ten in
    // all.
    for (int i = 0; i < RingCount; ++i) {
        std::string name = "ring" + std::to_string(i);
        float z = -RingSpacing * i;
        OutNode ring = Transform(name, Translation(0, 0, z));
        ring.children.push_back(Mesh(Torus(name + "-body", "metal_solid", 3.2f, 0.16f, 48, 10, {140, 160, 190, 255})));
        ring.children.push_back(Mesh(Torus(name + "-halo", "halo_glow", 3.45f, 0.035f, 64, 6, {90, 220, 255, 255})));
        if (i % 3 == 0)
            ring.children.push_back(Mesh(Spokes(name + "-spokes", "halo_glow", 0.6f, 3.1f, 6, 0.03f, {255, 120, 220, 255})));
        scene.root.children.push_back(std::move(ring));
        // Rings alternate direction, even ones negative, turning at 0.25 to 0.45 rad/s depending
        // on i mod 5.
        float spin = (i % 2 ? 1.0f : -1.0f) * (0.25f + 0.05f * (i % 5));
        // IntroSeconds × fps + 1 keys put the last key at exactly 26 s, e.g. 781 keys at 30 fps.
        // Each key repeats the ring's z so only its turn changes.
        AddTrack(scene, name, IntroSeconds * scene.fps + 1, 1.0f,
                 [=](double t) { return Translation(0, 0, z) * RotationZ(float(spin * t + i * 0.4)); });
    }
}

void AddCrystals(ConvertedScene& scene)
{
    for (int i = 0; i < 40; ++i) {
        std::string name = "crystal" + std::to_string(i);
        // The radius cycles through five values from 1.2 to 2.1; e.g. i = 1 gives (7 mod 5)/4 =
        // 0.5, so radius 1.65. z falls by 3 per crystal, starting from 2.
        float angle = i * 2.39996f, radius = 1.2f + 0.9f * float((i * 7) % 5) / 4.0f, z = -3.0f * i + 2;
        float x = radius * std::cos(angle), y = radius * std::sin(angle);
        OutNode crystal = Transform(name, Translation(x, y, z));
        // Every fourth crystal, starting at i = 0, is halo_glow in cyan; the rest are gem_solid.
        crystal.children.push_back(Mesh(Crystal(name + "-body", i % 4 ? "gem_solid" : "halo_glow", 0.16f, 0.7f,
                                                i % 4 ? DemoGen::Rgba{255, 120, 200, 255} : DemoGen::Rgba{120, 230, 255, 255})));
        scene.root.children.push_back(std::move(crystal));
        AddTrack(scene, name, IntroSeconds * scene.fps + 1, 1.0f, [=](double t) {
            // Each crystal bobs by 0.15, spins about Y at 0.8–1.0 rad/s and keeps a fixed tilt of
            // 0.4 × i about X.
            float bob = 0.15f * float(std::sin(t * 1.3 + i));
            return Translation(x, y + bob, z) * RotationY(float(t * (0.8 + 0.1 * (i % 3)))) * RotationX(0.4f * i);
        });
    }
}

void AddIntroCameras(ConvertedScene& scene)
{
    int keys = IntroSeconds * scene.fps + 1;
    scene.root.children.push_back(CameraRig("Camera", 60));
    AddTrack(scene, "Camera", keys, RigFov(60), [](double t) {
        // The flight starts at z = 6 and reaches about −103 at 26 s. It looks 8 units ahead, with
        // a sway and a roll of up to 0.25 rad.
        float z = 6.0f - FlightSpeed * float(t);
        Vector4 eye{0.6f * float(std::sin(t * 0.5)), 0.4f * float(std::sin(t * 0.37)), z, 1};
        Vector4 target{0.3f * float(std::sin(t * 0.5 + 1)), 0, z - 8, 1};
        return LookFrom(eye, target) * RotationZ(float(0.25 * std::sin(t * 0.3)));
    });
    scene.root.children.push_back(CameraRig("CamBack", 75));
    AddTrack(scene, "CamBack", keys, RigFov(75), [](double t) {
        // It circles the axis at radius 1.5 while moving away at 2 units/s from z = −40, looking
        // 20 units toward +Z.
        float z = -40.0f - 2.0f * float(t);
        Vector4 eye{1.5f * float(std::cos(t * 0.4)), 1.5f * float(std::sin(t * 0.4)), z, 1};
        return LookFrom(eye, {0, 0, z + 20, 1});
    });
}

}  // namespace

ConvertedScene BuildIntroScene()
{
    ConvertedScene scene;
    scene.root = Group("intro");
    scene.root.children.push_back(Material("metal_solid", {0.55f, 0.6f, 0.75f, 1}));
    scene.root.children.push_back(Material("gem_solid", {1, 0.45f, 0.8f, 1}));
    scene.root.children.push_back(Material("halo_glow", {0.4f, 0.9f, 1.0f, 1}));
    AddRings(scene);
    AddCrystals(scene);
    AddIntroCameras(scene);
    return scene;
}

}  // namespace DemoGen
