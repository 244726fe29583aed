// --list: what a model holds and how big it is, so that a maker sees which
// names to pass to --camera and --clips and whether it fits the player's
// 0.1 to 150 depth range.
#pragma once

#include "ConvertedScene.h"

#include <assimp/scene.h>

#include <cstdio>

namespace Mrzconv {

void PrintModelListing(const aiScene& source, const ConvertedScene& converted, FILE* out);

// The clips' scene-time spans, printed after every conversion.
void PrintClipTable(const ConvertedScene& converted, FILE* out);

}  // namespace Mrzconv
