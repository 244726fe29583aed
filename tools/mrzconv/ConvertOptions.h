// What one run of mrzconv is asked to do, as read from its command line.
#pragma once

#include <string>
#include <vector>

namespace Mrzconv {

struct OrbitCamera {
    bool enabled = false;
    float distance = 0;  // times the model's bounding radius, from its centre
    float height = 0;  // times the bounding radius, above the centre
    float seconds = 0;  // one full circle
};

// Bounds on one conversion, which runs in a child process (ContainedRun.h).
struct WorkLimits {
    int seconds = 60;  // processor time
    int megabytes = 4096;  // memory the child may take on top of what mrzconv holds already
};

struct ConvertOptions {
    std::string input;
    std::string output;  // OUT.MRZ; OUT_mrz.anim and the textures go beside it
    std::string effect;  // material suffix "_effect"; empty: the default effect
    std::string cameraNode;  // the camera node renamed "Camera"
    OrbitCamera orbit;
    float fitRadius = 0;  // 0: keep the model's size
    float scale = 1;
    int fps = 30;
    std::vector<std::string> clips;  // empty: every clip in file order
    WorkLimits limits;
    bool list = false;
    bool help = false;
    bool version = false;
};

}  // namespace Mrzconv
