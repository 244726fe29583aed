// An MRZ scene file: loaded into a tree, posed (which skins its skinned
// meshes), then written back and read again, which walks every node.
#include "FuzzQuiet.h"
#include "Scene/Animation.h"
#include "Scene/MrzLoader.h"
#include "Scene/MrzWriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Aster::MrzLoader loader;
    Aster::SceneGraph::NodeTree tree = loader.Load(std::span<const uint8_t>(data, size));
    if (!tree)
        return 0;
    static const Aster::AnimationSet noTracks({});
    Aster::Animate(noTracks, 0.5, tree.root.get());
    const std::vector<uint8_t> written = Aster::WriteMrz(tree);
    if (!loader.Load(written))
        abort();  // what was loaded once must load again
    return 0;
}
