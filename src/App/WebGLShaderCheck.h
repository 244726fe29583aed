// The export's check of the effects against what a browser compiles: each
// stage is compiled offline by glslangValidator (Debian's glslang-tools) as
// GLSL ES 3.00 with the prelude the web player puts in front of it
// (EsShaderPrelude), which also rewrites the desktop names that only change
// spelling. Whatever else the desktop GLSL of an effect uses that ES 3.00
// lacks is reported with the effect file's line.
#pragma once

#include "Gfx/EffectSource.h"

#include <map>
#include <string>

// One error line per cause ("lit.fx:14: GLSL ES 3.00: ..."). True when
// every effect whose script ran and whose stages compile as desktop GLSL
// also compiles as GLSL ES 3.00; a stage that fails on the desktop too is
// the player's own error, logged when it was built, and not counted here.
// Without glslangValidator, one warning line and true.
bool CheckEffectsForWebGL(const std::map<std::string, EffectSource>& effects);
