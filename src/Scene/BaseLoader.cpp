/*
 * Adapts an archive file to the byte-span Load, giving an empty tree when unread.
 */
#include "Scene/BaseLoader.h"

#include "Resource/DemoArchive.h"

namespace Aster {

SceneGraph::NodeTree BaseLoader::Load(const ResourceFile& file)
{
    if (!file.ok)
        return {};
    return Load(std::span<const uint8_t>(file.data, file.size));
}

}  // namespace Aster
