// Model files made to break the importer: each ends in one line and exit
// code 1, within the limits the conversion runs under, and the caller (here
// the test itself) lives on.
#include "AssetCache.h"
#include "ConverterFixture.h"
#include "Core/ByteWriter.h"

#include <fstream>
#include <functional>
#include <sstream>

// The sanitizers catch the importer's own faults inside the child and
// report them before the contained run can, and AddressSanitizer leaves no
// room for a memory limit.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED_BUILD 1
#endif
#endif

namespace {

// A glTF 2.0 file around nodes and skins (JSON array bodies) and a triangle
// mesh 0 whose three vertices lean on joints 0, 1 and 2; buffer 1 is
// bufferFile, when given, holding the skins' inverse bind matrices.
std::string Gltf(const std::string& nodes, const std::string& skins, const std::string& bufferFile = {},
                 size_t bufferBytes = 0)
{
    std::ostringstream s;
    s << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" << nodes << "],"
      << R"("skins":[)" << skins << "],"
      << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":2,"WEIGHTS_0":3},"indices":1}]}],)"
      << R"("buffers":[{"byteLength":116,"uri":"data:application/octet-stream;base64,)"
      << "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAAAAAAAAAAAAAEAAAAAAAAAAgAAAAAAAAAAAIA/"
         "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAA="
      << R"("})";
    if (!bufferFile.empty())
        s << R"(,{"byteLength":)" << bufferBytes << R"(,"uri":")" << bufferFile << R"("})";
    s << R"(],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
{"buffer":0,"byteOffset":44,"byteLength":24},{"buffer":0,"byteOffset":68,"byteLength":48})";
    if (!bufferFile.empty())
        s << R"(,{"buffer":1,"byteOffset":0,"byteLength":)" << bufferBytes << "}";
    s << R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
{"bufferView":2,"componentType":5123,"count":3,"type":"VEC4"},
{"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"})";
    if (!bufferFile.empty())
        s << R"(,{"bufferView":4,"componentType":5126,"count":)" << bufferBytes / 64 << R"(,"type":"MAT4"})";
    s << "]}";
    return s.str();
}

class HostileModelTest : public ConverterTest {
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // The skinned triangle with a skin that lists no joints: the importer
    // dereferences a joint that is not there.
    std::string ZeroJoints() { return Write("zero.gltf", Gltf(R"({"name":"Tri","mesh":0,"skin":0})", R"({"joints":[]})")); }

    // 20,000 nodes each the child of the one before: the importer's glTF
    // reader recurses once per level.
    std::string DeepChain()
    {
        const int n = 20000;
        std::string nodes = R"({"name":"Tri","mesh":0,"children":[1]})";
        for (int i = 1; i < n; ++i)
            nodes += R"(,{"children":[)" + std::to_string(i + 1) + "]}";
        nodes += R"(,{"name":"tip"})";
        return Write("chain.gltf", Gltf(nodes, ""));
    }

    // A GLB whose JSON chunk claims 0xFFFFFFF0 bytes: the importer allocates
    // them before reading.
    std::string HugeJsonChunk()
    {
        const std::string json = R"({"asset":{"version":"2.0"}})";
        Aster::ByteWriter w;
        w.PutBytes("glTF", 4);
        w.Put(uint32_t(2));
        w.Put(uint32_t(20 + json.size()));
        w.Put(uint32_t(0xFFFFFFF0));
        w.PutBytes("JSON", 4);
        w.PutBytes(json.data(), json.size());
        return Write("huge.glb", std::string(w.Bytes().begin(), w.Bytes().end()));
    }

    // A skin of 300,000 joints: the importer's work grows with the square of
    // their number, to seconds (200,000 joints: over 3 s of processor time
    // on a 2024 machine), far past the test's limit of 1 s.
    std::string ManyJoints()
    {
        const size_t n = 300000;
        std::string nodes = R"({"name":"Tri","mesh":0,"skin":0,"children":[1)";
        std::string joints = "1";
        for (size_t i = 2; i <= n; ++i)
            nodes += "," + std::to_string(i), joints += "," + std::to_string(i);
        nodes += "]}";
        for (size_t i = 1; i <= n; ++i)
            nodes += R"(,{"name":"j)" + std::to_string(i) + R"("})";
        Aster::ByteWriter identities;
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 16; ++k)
                identities.Put(k % 5 == 0 ? 1.0f : 0.0f);
        Write("binds.bin", std::string(identities.Bytes().begin(), identities.Bytes().end()));
        return Write("many.gltf", Gltf(nodes, R"({"joints":[)" + joints + R"(],"inverseBindMatrices":4})", "binds.bin",
                                       identities.Bytes().size()));
    }
};

TEST_F(HostileModelTest, EachEndsInOneLineWithinTheLimits)
{
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers report the importer's faults themselves";
#endif
    struct Case {
        const char* name;
        std::function<std::string()> write;
        std::vector<const char*> reasons;  // one of them is in the line
    } cases[] = {
        {"skin with no joints", [&] { return ZeroJoints(); }, {"crashed the importer"}},
        {"chain of 20,000 nodes", [&] { return DeepChain(); }, {"crashed the importer", "levels deep"}},
        {"JSON chunk of 4 GB", [&] { return HugeJsonChunk(); }, {"needs more than 2048 MB", "cannot read"}},
        {"300,000 joints", [&] { return ManyJoints(); }, {"more than 1 s of processor time", "needs more than 2048 MB"}},
        {"the importer's OutOfMemory.off",
         [] { return CachedAsset("assimp-testmodels", std::string(AssimpModels) + "invalid/OutOfMemory.off"); },
         {"needs more than 2048 MB", "cannot read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = c.write();
        if (input.empty()) {
            std::cout << "skipped without the asset cache: " << c.name << "\n";
            continue;
        }
        std::vector<std::string> errors;
        EXPECT_EQ(ConvertCapturing(input, "hostile", {"--time-limit", "1", "--memory-limit", "2048"}, errors), 1);
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(input), std::string::npos) << errors[0];
        bool named = false;
        for (const char* reason : c.reasons)
            named = named || errors[0].find(reason) != std::string::npos;
        EXPECT_TRUE(named) << errors[0];
        EXPECT_FALSE(std::filesystem::exists(scenePath));
    }
}

}  // namespace
