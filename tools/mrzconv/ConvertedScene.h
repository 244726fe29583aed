// The converter's result before it is written: the MRZ tree in the order
// of its records, the animation tracks, the clip table and the texture
// files. Building (SceneConverter) and writing (MrzOutput) are separate so
// that tests can look at the result and --list can report it.
#pragma once

#include "Scene/Animation.h"
#include "Core/Matrix4.h"
#include "Scene/MrzWriter.h"

#include <string>
#include <vector>

namespace Mrzconv {

enum class OutKind { Group, Transform, Joint, Camera, Material, Mesh, MeshCache };

struct OutMaterial {
    Vector4 color{1, 1, 1, 1};  // "color": the base colour factor
    std::string texture;  // "color_tex": a file beside the scene, or empty
};

struct OutNode {
    OutKind kind = OutKind::Group;
    std::string name;
    Matrix4 local;  // Transform and Joint
    float fov = 60;  // Camera: degrees, as the player reads them
    OutMaterial material;  // Material
    Aster::MeshRecord mesh;  // Mesh
    Aster::MeshCacheRecord cache;  // MeshCache
    std::vector<OutNode> children;
};

struct OutTrack {
    std::string name;
    std::vector<Aster::AnimationKey> keys;
};

struct ClipSpan {
    std::string name;
    double start = 0, end = 0;  // scene time of the clip's first and last key
};

struct TextureFile {
    std::string fileName;  // beside the scene file
    std::string bytes;  // PNG or JPEG
};

struct Bounds {
    float centre[3] = {0, 0, 0};
    float radius = 0;
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

struct ConvertedScene {
    OutNode root;
    std::vector<OutTrack> tracks;
    std::vector<ClipSpan> clips;
    std::vector<TextureFile> textures;
    int fps = 30;
    Bounds bounds;  // of the first frame, after scaling
};

}  // namespace Mrzconv
