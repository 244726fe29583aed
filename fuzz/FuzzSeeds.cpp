// fuzz_seeds <corpus folder> [sample archive]: writes a small starting corpus
// for every fuzz target, one folder per target, built with the same writers
// the unit tests use. A sample demo archive, when given, joins the archive
// and demo corpora whole, and its entries join the corpora of their kind.
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"
#include "Resource/ImageFixtures.h"
#include "Scene/AnimWriter.h"
#include "Scene/MrzWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Aster;
using namespace Aster::SceneGraph;

namespace {

// Set from argv[1] in main before any seed is written; every seed lands at corpusRoot/target/name.
fs::path corpusRoot;

// Makes the target's folder on demand and writes the bytes unchanged; a seed with the same name is
// replaced.
void WriteSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(corpusRoot / target);
    std::ofstream(corpusRoot / target / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Byte-for-byte copy, so writer output can be used both as a seed and as an archive entry.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

MeshVertex Vertex(float x, float y, float z)
{
    // Only x, y and z vary between vertices; x and y are used again as the last pair, and the
    // other fields are the same for every vertex.
    return {{x, y, z}, {255, 255, 255, 255}, {0, 0, 1}, {x, y}};
}

// A skinned arm below a camera rig: every record kind once.
std::vector<uint8_t> SkinnedScene()
{
    MrzWriter w;
    Material material("mat_skin");
    material.vectorParams["diffuse"] = Vector4{1, 0.5f, 0.25f, 1};
    material.matrixParams["extra"] = Translation(1, 2, 3);
    // The backslash path matches the archive entry "scene\\tex\\skin.png" beside "scene\\arm.mrz"
    // in DemoArchiveBytes.
    material.textureParams["color_tex"] = "tex\\skin.png";
    w.WriteMaterial(0, material);
    w.WriteGroup(0, "root");
    w.WriteTransform(1, "Camera_rig", Translation(0, 1, 5));
    // "Camera" is also the name of a track in Animation and the camera named by the demo script.
    w.WriteCamera(2, "Camera", 45.0f);
    // "arm" and "hand" are also the names of two of Animation's tracks.
    w.WriteJoint(1, "arm", Translation(0, 0, 1));
    w.WriteJoint(2, "hand", Translation(0, 1, 0));
    w.WriteMesh(1, {.name = "tri", .material = "mat_skin",
                    .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)}, .indices = {0, 1, 2}});
    // Targets the mesh "tri" by name, with the same three vertices. Its joints name the two joints
    // above. The three skin entries give the middle vertex both joints at 0.5 each, and the others
    // a single joint at 1.
    w.WriteMeshCache(1, {.name = "tri_skin", .target = "tri",
                         .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)},
                         .indices = {0, 1, 2},
                         .joints = {{"arm", Matrix4()}, {"hand", Translation(0, -1, 0)}},
                         .skin = {{{0}, {1}}, {{0, 1}, {0.5f, 0.5f}}, {{1}, {1}}}});
    w.WriteTransform(1, "copy", Translation(2, 0, 0));
    // Names "Camera_rig", the transform written above.
    w.WriteInstance(2, "Camera_rig");
    return w.Bytes();
}

// One quad as the triangles (0,1,2) and (0,2,3), with no material; used as a plain seed and as
// "quad.mrz" in the demo archive.
std::vector<uint8_t> PlainScene()
{
    MrzWriter w;
    w.WriteTransform(0, "root");
    w.WriteMesh(1, {.name = "quad", .vertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0), Vertex(0, 1, 0)},
                    .indices = {0, 1, 2, 0, 2, 3}});
    return w.Bytes();
}

std::vector<uint8_t> Animation(uint8_t keyFormat)
{
    // keyFormat is passed through; main writes format 1 as values_mrz.anim and 0 as
    // matrices_mrz.anim, with the same three tracks of two, three and one keys.
    AnimWriter w(keyFormat, 30);
    w.WriteTrack("arm", std::vector<AnimationKey>{{Matrix4(), 1}, {Translation(0, 0, 4), 0.25f}});
    w.WriteTrack("Camera", std::vector<AnimationKey>{{Matrix4(), 60}, {Matrix4(), 30}, {Matrix4(), 90}});
    w.WriteTrack("hand", std::vector<AnimationKey>{{Translation(1, 0, 0), 1}});
    return w.Bytes();
}

// The first chunk sets every render-state key with well-formed values and also becomes glow.fx in
// the demo archive. The second gives wrong-typed or unusual values (a string priority, "ALL") and
// a geometry shader. The third builds its source with Lua code, with a fractional priority and a
// numeric BlendSrc.
const char* const kEffects[] = {
    "VertexShader = [[\nattribute vec3 pos;\nuniform mat4 proj, view, world;\n"
    "void main() { gl_Position = proj * view * world * vec4(pos, 1.0); }\n]]\n"
    "FragmentShader = [[\nuniform vec4 vparam;\nvoid main() { gl_FragColor = vparam; }\n]]\n"
    "Priority = 2\nDepthTest = false\nBlend = true\nBlendSrc = \"SRC_ALPHA\"\nBlendDst = \"ONE\"\n"
    "CullFace = true\nCullMode = \"FRONT\"\nFrontFace = \"CW\"\nDepthMask = false\n",
    "VertexShader = \"void main() { gl_Position = gl_Vertex; }\"\n"
    "FragmentShader = \"void main() { gl_FragColor = vec4(1.0); }\"\n"
    "GeometryShader = \"void main() {}\"\nPriority = \"-3\"\nCullMode = \"ALL\"\n",
    "local parts = {}\nfor i = 1, 4 do parts[#parts + 1] = string.format(\"// line %d\\n\", i) end\n"
    "VertexShader = table.concat(parts) .. 'void main() {}'\nFragmentShader = VertexShader\n"
    "Priority = 2.9\nBlendSrc = 7\n",
};

std::string DemoScript()
{
    // "\\\\" here becomes "\\" in the Lua source, which Lua reads as one backslash, so the path
    // equals the entry "scene\\arm.mrz". The "none" buffer has width 0, and the tint vec4 has an
    // empty component.
    return "Buffer = {\n"
           "  { name = \"glow\", color = \"RGBA16F\", depth = \"D24\", width = 256, height = 128 },\n"
           "  { name = \"none\", width = 0, height = 64 },\n"
           "}\n"
           "Scene = { { name = \"arm\", path = \"scene\\\\arm.mrz\" }, { name = \"quad\", path = \"quad.mrz\" } }\n"
           "Process = {\n"
           "  { scene = \"arm\", scenetime = {0, 2}, demotime = {0, 4}, camera = \"Camera\",\n"
           "    vec4 = { tint = \"1,0.5,,0.25\" } },\n"
           "}\n"
           "Render = {\n"
           "  { src = \"arm\", target = {\"glow\"}, shader = \"glow\", demotime = {0, 4} },\n"
           "  { src = \"quad\", target = {\"screen\"}, shader = \"default\", demotime = {0, 4},\n"
           "    tex = { color_tex = \"glow\" }, vec4 = { vparam = \"0.5,0.5,0.5,1\" } },\n"
           "}\n"
           "soundfile = \"\"\n";
}

// Every demo seed shares these six entries; only demo.lua differs.
std::string DemoArchiveBytes(const std::string& script)
{
    // 12 samples for 2x2 pixels, three per pixel.
    const std::vector<uint8_t> png = EncodePng({.width = 2, .height = 2, .rows = std::vector<uint8_t>(12, 200)});
    ArchiveEntries entries = {
        {"demo.lua", script},
        {"glow.fx", kEffects[0]},
        {"scene\\arm.mrz", Text(SkinnedScene())},
        {"scene\\arm_mrz.anim", Text(Animation(1))},
        {"scene\\tex\\skin.png", Text(png)},
        {"quad.mrz", Text(PlainScene())},
    };
    std::string bytes;
    BuildDemoArchive(entries, bytes);
    return bytes;
}

std::vector<uint8_t> Gradient(int width, int height, int channels)
{
    // Sized in size_t, so width times height times channels is not computed in int.
    std::vector<uint8_t> samples(size_t(width) * height * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 37);
    return samples;
}

void WriteImageSeeds()
{
    // The five seeds are: the default colour type with three samples per pixel, RGBA, 16-bit grey
    // (two bytes per pixel), 2-bit palette and interlaced grey-alpha. The palette row 0x1B is 00
    // 01 10 11 in binary, indices 0 to 3 for the four pixels, with alpha given only for the first
    // two entries.
    std::vector<PngFixture> pngs = {
        {.width = 3, .height = 2, .rows = Gradient(3, 2, 3)},
        {.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_RGBA, .rows = Gradient(2, 2, 4)},
        {.width = 2, .height = 2, .colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 16, .rows = Gradient(2, 2, 2)},
        {.width = 4, .height = 1, .colorType = PNG_COLOR_TYPE_PALETTE, .bitDepth = 2, .rows = {0x1B},
         .palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, .paletteAlpha = {0, 128}},
        {.width = 5, .height = 5, .colorType = PNG_COLOR_TYPE_GRAY_ALPHA, .rows = Gradient(5, 5, 2),
         .interlaced = true},
    };
    for (size_t i = 0; i < pngs.size(); ++i)
        WriteSeed("DecodePng", "seed" + std::to_string(i) + ".png", Text(EncodePng(pngs[i])));

    // Baseline colour at 8x8, greyscale at 3x5, progressive at 9x7 and extended sequential at 4x4;
    // three of the sizes are not multiples of 8.
    std::vector<JpegFixture> jpegs = {
        {.width = 8, .height = 8, .pixels = Gradient(8, 8, 3)},
        {.width = 3, .height = 5, .colorSpace = JCS_GRAYSCALE, .pixels = Gradient(3, 5, 1)},
        {.width = 9, .height = 7, .pixels = Gradient(9, 7, 3), .frame = JpegFrame::Progressive},
        {.width = 4, .height = 4, .pixels = Gradient(4, 4, 3), .frame = JpegFrame::ExtendedSequential},
    };
    for (size_t i = 0; i < jpegs.size(); ++i)
        WriteSeed("DecodeJpeg", "seed" + std::to_string(i) + ".jpg", Text(EncodeJpeg(jpegs[i])));
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so compare never gets a start position past the text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The target whose corpus an archive entry joins, or "" for none.
std::string TargetOf(const std::string& name)
{
    // Matching is case-sensitive: "A.MRZ" matches no suffix and yields "".
    if (EndsWith(name, "_mrz.anim"))
        return "AnimationSet";
    if (EndsWith(name, ".mrz"))
        return "MrzLoader";
    if (EndsWith(name, ".fx"))
        return "EffectFile";
    if (EndsWith(name, ".png"))
        return "DecodePng";
    if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg"))
        return "DecodeJpeg";
    return "";
}

// Big seeds slow every run; the sample's models and pictures are far larger.
constexpr uint32_t kMaxSeedBytes = 256 << 10;
// An entry of at most 65536 bytes joins the cut archive; one of at most 262144 becomes a seed of
// its kind. For example, a 100 KiB picture is a seed but is not in the archive.
constexpr uint32_t kMaxDemoEntryBytes = 64 << 10;

// The sample archive cut down to its small entries (demo.lua, the effects,
// small scenes and pictures) for the archive and demo corpora, and each
// small entry on its own for the corpus of its kind.
bool AddSampleArchive(const std::string& path)
{
    DemoArchive archive;
    if (!archive.Load(path)) {
        fprintf(stderr, "fuzz_seeds: cannot read the sample archive %s\n", path.c_str());
        return false;
    }
    ArchiveEntries small;
    // Counts sample seeds across all targets, so names stay distinct but a folder may hold, say,
    // sample0 and sample3.
    int count = 0;
    for (const ArchiveEntry& entry : archive.Entries()) {
        const std::string name(entry.name);
        // The bytes are copied into strings, which outlive the archive that owns the data.
        const std::string bytes(reinterpret_cast<const char*>(entry.data), entry.size);
        if (entry.size <= kMaxDemoEntryBytes)
            small.emplace_back(name, bytes);
        const std::string target = TargetOf(name);
        if (!target.empty() && entry.size <= kMaxSeedBytes)
            WriteSeed(target, "sample" + std::to_string(count++), bytes);
    }
    std::string cut;
    // Entries over 64 KiB are left out, so a script naming them finds no such entry.
    BuildDemoArchive(small, cut);
    // Both the archive and demo targets get the same cut archive under one name.
    WriteSeed("DemoArchive", "sample.qdb", cut);
    WriteSeed("DemoScript", "sample.qdb", cut);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // One or two arguments after the program name.
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: fuzz_seeds <corpus folder> [sample demo archive]\n");
        return 2;
    }
    // Must come before the first WriteSeed.
    corpusRoot = argv[1];
    WriteSeed("MrzLoader", "skinned.mrz", Text(SkinnedScene()));
    WriteSeed("MrzLoader", "plain.mrz", Text(PlainScene()));
    // Format 1, then format 0, of the same tracks.
    WriteSeed("AnimationSet", "values_mrz.anim", Text(Animation(1)));
    WriteSeed("AnimationSet", "matrices_mrz.anim", Text(Animation(0)));
    for (size_t i = 0; i < std::size(kEffects); ++i)
        WriteSeed("EffectFile", "seed" + std::to_string(i) + ".fx", kEffects[i]);
    WriteImageSeeds();
    const std::string demo = DemoArchiveBytes(DemoScript());
    WriteSeed("DemoArchive", "demo.qdb", demo);
    WriteSeed("DemoScript", "demo.qdb", demo);
    // Same entries, but the Render table is never closed, so demo.lua does not parse.
    WriteSeed("DemoScript", "broken.qdb", DemoArchiveBytes("Buffer = { { name = 'x', width = 8, height = 8 } }\nRender = {"));
    // The sample is read last, so when it fails, every built-in seed is already written; && runs
    // it only with three arguments, and exit 1 means only that failure.
    return argc == 3 && !AddSampleArchive(argv[2]) ? 1 : 0;
}
