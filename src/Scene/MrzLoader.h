// Aster::MrzLoader: builds a scene graph from an MRZ file (layout in
// MrzFormat.h). It keeps no state between loads.
#pragma once

#include "Scene/BaseLoader.h"

namespace Aster {

class MrzLoader : public BaseLoader {
public:
    using BaseLoader::Load;

    // Logs "Invalid header", a hierarchy error or the offset of a record that
    // runs past the end of the data, and then gives an empty tree. Skinned
    // meshes whose skin cannot be applied safely keep no target.
    SceneGraph::NodeTree Load(std::span<const uint8_t> bytes) override;
};

}  // namespace Aster
