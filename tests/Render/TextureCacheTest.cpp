// The demo's texture cache: one decode and one upload per archive file
// whichever scenes name it, and the resource budget and side limit checked
// from the image header before any pixel is allocated.
#include "SceneRendererFixture.h"
#include "Gfx/EffectScript.h"

#include "Gfx/RenderContext.h"
#include "Gfx/Texture.h"
#include "Resource/ImageFixtures.h"
#include "Scene/MrzLoader.h"

#include <sys/resource.h>

#include <memory>

using namespace Aster;
using namespace Aster::SceneGraph;
using namespace SceneFixture;

namespace {

// Encodes a grey PNG in which every row byte is fill.
std::string GreyPng(uint32_t width, uint32_t height, int bitDepth = 8, uint8_t fill = 0x80)
{
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_GRAY;
    png.bitDepth = bitDepth;
    // A packed row is width times bitDepth bits, rounded up to whole bytes. At 16384 wide and
    // depth 1 that is (16384 + 7) / 8 = 2048 bytes a row, so a huge picture needs few input bytes.
    png.rows.assign((size_t(width) * bitDepth + 7) / 8 * height, fill);
    return Text(EncodePng(png));
}

// Encodes a one-component JPEG with one byte per pixel, all mid grey.
std::string GreyJpeg(int width, int height)
{
    JpegFixture jpeg;
    jpeg.width = width;
    jpeg.height = height;
    jpeg.colorSpace = JCS_GRAYSCALE;
    jpeg.pixels.assign(size_t(width) * height, 0x80);
    return Text(EncodeJpeg(jpeg));
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. It never falls, so the
// rise between two readings bounds the new peak of whatever ran in between.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One scene: a triangle whose material samples file as color_tex.
NodeTree TexturedTriangle(const std::string& file)
{
    // The material names file by a path relative to the renderer's base path, so one scene can
    // point at different archive files depending on that base.
    Material material("plain");
    material.textureParams["color_tex"] = file;
    return MrzLoader().Load(TriangleScene(material).Bytes());
}

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
    }

    // Loads path through a fresh cache with the given budget, decoded ahead
    // on the second thread first or not; the log of both calls goes to log.
    Texture* LoadTwice(uint64_t budgetBytes, const std::string& path, bool ahead = false)
    {
        // A fresh budget and cache on every call means Used() and the log reflect only this path's
        // load.
        budget = std::make_unique<ResourceBudget>(budgetBytes);
        textures = std::make_unique<TextureCache>(*context, *budget, archive);
        CaptureStdout capture;
        if (ahead)
            textures->DecodeAhead(path);
        Texture* first = textures->Load(path);
        // The second Load must give the same pointer, nullptr included, so a refused path is
        // remembered rather than decoded or logged again.
        EXPECT_EQ(textures->Load(path), first);
        log = capture.Finish();
        return first;
    }

    std::unique_ptr<RenderContext> context;
    DemoArchive archive;
    ScriptAllowance scripts;
    EffectBook effects{EffectScriptReader(archive, scripts)};
    std::unique_ptr<ResourceBudget> budget;
    std::unique_ptr<TextureCache> textures;
    std::string log;
};

// Counts newline characters. One logged entry ends in a blank line, so it counts as 2.
int Lines(const std::string& text)
{
    return int(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST_F(TextureCacheTest, ScenesNamingOneFileShareOneTexture)
{
    MountArchive(archive, {{"a\\grey.png", GreyPng(2, 2)}, {"b\\grey.png", GreyPng(4, 4)}});
    ResourceBudget demoBudget;
    TextureCache cache(*context, demoBudget, archive);
    struct {
        const char* basePath;
        size_t texturesAfter;
    } scenes[] = {{"a\\", 1}, {"a\\", 1}, {"b\\", 2}};  // b\grey.png is another file
    std::vector<std::unique_ptr<SceneRenderer>> renderers;
    std::vector<NodeTree> trees;
    for (const auto& scene : scenes) {
        // Each scene gets its own renderer, but all of them share the one cache, which is what
        // makes the second "a\\" scene a hit.
        renderers.push_back(std::make_unique<SceneRenderer>(*context, SceneSource{archive, effects, cache}));
        renderers.back()->SetBasePath(scene.basePath);
        trees.push_back(TexturedTriangle("grey.png"));
        renderers.back()->Prepare(trees.back().root.get());
        EXPECT_EQ(cache.Count(), scene.texturesAfter) << scene.basePath;
    }
    // 2x2 and 4x4 at 4 bytes a pixel give 16 + 64 = 80 bytes, and only the uploaded copies stay
    // charged.
    EXPECT_EQ(demoBudget.Used(), uint64_t(2 * 2 * 4 + 4 * 4 * 4)) << "the GPU copies; decoded pixels are given back";
}

TEST_F(TextureCacheTest, PicturesThatFailOrPassTheBudgetOrTheSideLimitAreReportedOnce)
{
    MountArchive(archive, {{"fits.png", GreyPng(16, 16)},
                  {"fits.jpg", GreyJpeg(16, 16)},
                  {"wide.png", GreyPng(kMaxTextureSide + 1, 1)},
                  {"wide.jpg", GreyJpeg(kMaxTextureSide + 1, 8)},
                  {"junk.png", "neither PNG nor JPEG"}});
    // While a texture uploads, its decoded RGBA pixels and its GPU copy are both charged: 2 * 16 *
    // 16 * 4 = 2048. After the upload only half, 1024, remains in use.
    const uint64_t fits = 2 * 16 * 16 * 4;  // pixels and GPU copy while uploading
    struct {
        const char* path;
        uint64_t budget;
        bool loaded;
        const char* logged;  // the one line, or "" for none
    } cases[] = {
        {"fits.png", fits, true, ""},
        {"fits.jpg", fits, true, ""},
        {"fits.png", fits - 1, false,
         "[ERR] Texture fits.png skipped: 16x16 needs 2048 bytes, over the demo's resource budget (2047 bytes, 0 "
         "bytes in use)"},
        {"fits.jpg", fits - 1, false, "[ERR] Texture fits.jpg skipped: 16x16 needs"},
        {"wide.png", uint64_t(1) << 40, false, "[ERR] Texture wide.png skipped: 8193x1, more than 8192 pixels a side"},
        {"wide.jpg", uint64_t(1) << 40, false, "[ERR] Texture wide.jpg skipped: 8193x8, more than 8192"},
        {"junk.png", fits, false, "[ERR] Load failed texture: junk.png: not a PNG or JPEG that the player decodes"},
        {"gone.png", fits, false, "[ERR] Load failed texture: gone.png: the archive holds no such file"},
    };
    // A decode ahead is asked and reported as the cache's own decode.
    for (bool ahead : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.budget) + (ahead ? ", decoded ahead" : ""));
            Texture* texture = LoadTwice(c.budget, c.path, ahead);
            EXPECT_EQ(texture != nullptr, c.loaded);
            // A refused or failed load leaves the budget untouched at 0.
            EXPECT_EQ(budget->Used(), c.loaded ? fits / 2 : 0);
            if (*c.logged) {
                // rfind with position 0 returning 0 means log starts with the expected line, so a
                // line may be given as a prefix.
                EXPECT_EQ(log.rfind(c.logged, 0), 0u) << log;
                EXPECT_EQ(Lines(log), 2) << "one entry, logged once:\n" << log;
            } else {
                EXPECT_EQ(log, "");
            }
        }
    }
}

TEST_F(TextureCacheTest, HugePictureFromASmallFileIsRefusedBeforeItsPixelsExist)
{
    // Both sides are over the side limit, so the header alone must be enough to refuse the
    // picture.
    const std::string png = GreyPng(16384, 16384, 1, 0);  // 1 GiB of pixels once decoded
    ASSERT_LT(png.size(), 64u * 1024);
    MountArchive(archive, {{"bomb.png", png}});
    // The peak is read before both passes. Since the peak only grows, a rise under 64 MiB shows
    // that neither path allocated anything picture-sized.
    const long peakBefore = PeakKilobytes();
    for (bool ahead : {false, true}) {
        EXPECT_EQ(LoadTwice(ResourceBudget::kDefaultBytes, "bomb.png", ahead), nullptr);
        EXPECT_NE(log.find("bomb.png skipped: 16384x16384, more than 8192 pixels a side"), std::string::npos) << log;
        EXPECT_LT(PeakKilobytes() - peakBefore, 64 * 1024) << "no picture-sized allocation, ahead " << ahead;
    }
}

TEST_F(TextureCacheTest, RefusedTextureDrawsWithTheWhiteDefault)
{
    MountArchive(archive, {{"grey.png", GreyPng(4, 4)}});
    // 64 bytes covers the 4x4 RGBA copy, but not the 128 bytes charged while the decoded pixels
    // are also held.
    ResourceBudget tight(4 * 4 * 4);  // the GPU copy alone fits, not with the decoded pixels
    TextureCache cache(*context, tight, archive);
    SceneRenderer renderer(*context, SceneSource{archive, effects, cache});
    SetCamera(renderer);
    NodeTree tree = TexturedTriangle("grey.png");
    CaptureStdout capture;
    // Three frames of Prepare still log only one entry, because the refusal is remembered across
    // frames.
    for (int frame = 0; frame < 3; ++frame)
        renderer.Prepare(tree.root.get());
    const std::string logged = capture.Finish();
    EXPECT_EQ(Lines(logged), 2) << logged;
    // A refused texture is sampled as white, so the centre pixel keeps exactly the vertex colour.
    DrawScene(renderer, tree.root.get());
    EXPECT_TRUE(PixelIs(kCentre, kVertexColour));
}
