// The skinning loops of every layout against a blend computed in double
// precision, and, where the build has the SSE2 loops, the portable loops
// against them: a build without SSE2 skins as this one does.
#include "Scene/SceneGraph.h"
#include "Scene/SkinLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace Aster;
using namespace Aster::SceneGraph;

namespace {

// Loops are always given this many vertices, though each vector holds one record more.
constexpr uint32_t kVertices = 37;

// Random bind poses, joints and weights summing to 1 for one layout, and
// the palette they index.
struct SkinCase {
    int influences;
    bool rigid;
    // Kept 16-byte aligned; the loops are handed this array directly.
    alignas(16) Matrix4 palette[GeometryCache::MaxJoints];
    std::vector<SkinnedVertex> source = std::vector<SkinnedVertex>(kVertices + 1);
    std::vector<uint8_t> joints;
    std::vector<float> weights;

    SkinCase(int influences, bool rigid) : influences(influences), rigid(rigid)
    {
        // The seed is fixed per layout and differs between rigid and blended at the same count:
        // influences * 2 + rigid gives 3 for one rigid influence and 2 for one blended.
        std::mt19937 random(influences * 2 + rigid);
        std::uniform_real_distribution<float> unit(-1, 1);
        for (Matrix4& m : palette)
            for (float& x : m.m)
                x = unit(random);
        for (SkinnedVertex& v : source)
            for (int i = 0; i < 3; ++i)
                v.position[i] = 2 * unit(random), v.normal[i] = unit(random);
        std::uniform_int_distribution<int> joint(0, GeometryCache::MaxJoints - 1);
        for (uint32_t v = 0; v < kVertices; ++v) {
            float sum = 0;
            for (int i = 0; i < influences; ++i) {
                joints.push_back(uint8_t(joint(random)));
                // Adding 0.01 keeps each weight positive, so the sum below is never zero.
                weights.push_back(std::fabs(unit(random)) + 0.01f);
                sum += weights.back();
            }
            // The last `influences` entries are the ones just pushed; dividing by their sum makes
            // this vertex's weights total 1.
            for (int i = 0; i < influences; ++i)
                weights[weights.size() - 1 - i] /= sum;
        }
    }

    // Runs loop into fresh records filled with junk, so a missed write shows.
    std::vector<SkinnedVertex> Run(SkinLoop loop) const
    {
        const float junk = std::numeric_limits<float>::quiet_NaN();
        std::vector<SkinnedVertex> target(kVertices + 1, {{junk, junk, junk}, {junk, junk, junk}});
        // A rigid layout passes null weights, and each influence then counts with weight 1, as
        // Expected assumes.
        loop(palette, source.data(), joints.data(), rigid ? nullptr : weights.data(), target.data(), kVertices);
        return target;
    }

    // Vertex v's position (normal false) or normal, blended in double.
    double Expected(uint32_t v, bool normal, int row) const
    {
        const float* p = normal ? source[v].normal : source[v].position;
        double sum = 0;
        for (int i = 0; i < influences; ++i) {
            const float* m = palette[joints[v * influences + i]].m;
            const double w = rigid ? 1.0 : weights[v * influences + i];
            // Column-major: row `row` of the matrix times (x, y, z, 1); a normal leaves out the
            // translation column.
            sum += w * (m[row] * double(p[0]) + m[4 + row] * double(p[1]) + m[8 + row] * double(p[2]) +
                        (normal ? 0.0 : m[12 + row]));
        }
        return sum;
    }
};

struct Layout {
    int influences;
    bool rigid;
};

std::vector<Layout> Layouts()
{
    // One rigid layout with a single influence, then blended layouts from 1 to MaxInfluences.
    std::vector<Layout> layouts = {{1, true}};
    for (int n = 1; n <= MaxInfluences; ++n)
        layouts.push_back({n, false});
    return layouts;
}

}  // namespace

TEST(SkinLoops, EveryLayoutBlendsAsComputedInDouble)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(std::to_string(layout.influences) + (layout.rigid ? " rigid" : " blended"));
        const SkinCase c(layout.influences, layout.rigid);
        // The portable loop is tested in every build; the SSE2 loop joins it only where it is
        // compiled.
        std::vector<SkinLoop> loops = {PortableSkinLoop(c.influences, c.rigid)};
#ifdef ASTER_SSE2_SKINNING
        loops.push_back(Sse2SkinLoop(c.influences, c.rigid));
#endif
        for (SkinLoop loop : loops) {
            const std::vector<SkinnedVertex> got = c.Run(loop);
            for (uint32_t v = 0; v < kVertices; ++v)
                for (int row = 0; row < 3; ++row) {
                    // Rounding grows with the terms: a few ulps of the largest.
                    const double tolerance = 4e-6 * (c.influences + 4);
                    ASSERT_NEAR(got[v].position[row], c.Expected(v, false, row), tolerance) << "vertex " << v;
                    ASSERT_NEAR(got[v].normal[row], c.Expected(v, true, row), tolerance) << "vertex " << v;
                }
        }
    }
}

#ifdef ASTER_SSE2_SKINNING
namespace {

void ExpectNear(const std::vector<SkinnedVertex>& got, const std::vector<SkinnedVertex>& want)
{
    // Only the first kVertices records are compared; the spare one is not. ASSERT stops at the
    // first mismatch.
    for (uint32_t v = 0; v < kVertices; ++v)
        for (int i = 0; i < 3; ++i) {
            ASSERT_NEAR(got[v].position[i], want[v].position[i], 1e-5f) << "vertex " << v;
            ASSERT_NEAR(got[v].normal[i], want[v].normal[i], 1e-5f) << "vertex " << v;
        }
}

}  // namespace

TEST(SkinLoops, PortableLoopsMatchTheSse2Loops)
{
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(std::to_string(layout.influences) + (layout.rigid ? " rigid" : " blended"));
        const SkinCase c(layout.influences, layout.rigid);
        // The two builds' results must agree within 1e-5 on the same inputs.
        ExpectNear(c.Run(PortableSkinLoop(c.influences, c.rigid)), c.Run(Sse2SkinLoop(c.influences, c.rigid)));
    }
}
#endif

TEST(SkinLoops, SkinMeshRunsTheSse2LoopsWhereTheBuildHasThem)
{
    for (const Layout& layout : Layouts()) {
#ifdef ASTER_SSE2_SKINNING
        // The loops are compared as function pointers, so the chosen loop must be the very same
        // one.
        EXPECT_EQ(ChosenSkinLoop(layout.influences, layout.rigid), Sse2SkinLoop(layout.influences, layout.rigid));
#else
        EXPECT_EQ(ChosenSkinLoop(layout.influences, layout.rigid), PortableSkinLoop(layout.influences, layout.rigid));
#endif
    }
}
