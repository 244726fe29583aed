// The sample demo's scenes. Each builder returns a scene ready to write;
// the converted models come from mrzconv's output folder.
#pragma once

#include "Builder.h"

#include <string>

namespace DemoGen {

// One full-screen square for the post-processing passes.
ConvertedScene BuildQuadScene();

// A full-screen card textured with a PNG made from text.
ConvertedScene BuildCardScene(const std::string& name, const std::string& png);

// A tunnel of turning rings and floating crystals, flown through.
ConvertedScene BuildIntroScene();

// The dungeon with the knight walking through it and four camera rigs.
bool BuildDungeonScene(const std::string& modelsFolder, ConvertedScene& scene);

// The knight on a stretch of road, its clips on their own time line, with
// an orbiting and a close camera.
bool BuildStageScene(const std::string& modelsFolder, ConvertedScene& scene);

}  // namespace DemoGen
