// Aster::BaseLoader, the interface of scene-file loaders: file bytes in, a
// new node tree out. Loaders parse straight from the bytes they are given
// and copy everything they keep.
#pragma once

#include "Scene/SceneGraph.h"

#include <cstdint>
#include <span>

struct ResourceFile;

namespace Aster {

class BaseLoader {
public:
    virtual ~BaseLoader() = default;

    // The tree the bytes describe; an empty tree (null root) when they do
    // not make one. Failures are logged by the loader.
    virtual SceneGraph::NodeTree Load(std::span<const uint8_t> bytes) = 0;

    // The same for a file read from the archive; a file that could not be
    // read gives an empty tree without a message.
    SceneGraph::NodeTree Load(const ResourceFile& file);
};

}  // namespace Aster
