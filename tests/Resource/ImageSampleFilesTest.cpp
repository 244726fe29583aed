// Third-party sample pictures through the decoders, each compared with an
// independent decode of the same file: stb_image for PNG, TurboJPEG's own
// entry point for JPEG (same library, separate colour and row handling).
// scripts/fetch-test-assets fetches the pictures once into a cache folder;
// without them (no network, no package lists) the tests are skipped.
#include "Resource/Image.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Samples {
    std::string dir;     // empty when unavailable
    std::string reason;  // why, then
};

Samples FetchSamples()
{
    std::filesystem::path repository = std::filesystem::path(__FILE__).parent_path() / "../..";
    std::string command = "'" + (repository / "scripts/fetch-test-assets").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {"", "cannot run scripts/fetch-test-assets"};
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    bool ok = pclose(pipe) == 0;
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return ok ? Samples{output, ""} : Samples{"", output};
}

const Samples& SampleFiles()
{
    static const Samples samples = FetchSamples();
    return samples;
}

#define RequireSampleFiles()                                                          \
    do {                                                                              \
        if (SampleFiles().dir.empty())                                                \
            GTEST_SKIP() << "sample pictures unavailable: " << SampleFiles().reason;  \
    } while (0)

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Top-down R, G, B, A rows to our bottom-up B, G, R, A layout.
std::vector<uint8_t> BottomUpBgra(const uint8_t* rgba, int width, int height)
{
    std::vector<uint8_t> out(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = rgba + (size_t(y) * width + x) * 4;
            uint8_t* d = out.data() + (size_t(height - 1 - y) * width + x) * 4;
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
        }
    return out;
}

std::vector<uint8_t> Pixels(const Image& image)
{
    return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height * 4);
}

}  // namespace

// The suite's x* files are deliberately broken: they must fail cleanly.
// Every other file must give exactly stb_image's pixels (stb ignores gamma
// chunks and keeps the high byte of 16-bit samples, as DecodePng does).
TEST(ImageSampleFiles, PngSuiteMatchesStbImage)
{
    RequireSampleFiles();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleFiles().dir + "/pngsuite"))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 150u);
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::vector<uint8_t> bytes = ReadFile(path);
        Image image;
        bool decoded = DecodePng(image, bytes.data(), bytes.size());
        if (path.filename().string()[0] == 'x') {
            EXPECT_FALSE(decoded);
            continue;
        }
        ASSERT_TRUE(decoded);
        int width, height, channels;
        stbi_uc* reference = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_TRUE(Pixels(image) == BottomUpBgra(reference, width, height));
        stbi_image_free(reference);
        Image notJpeg;
        EXPECT_FALSE(DecodeJpeg(notJpeg, bytes.data(), bytes.size()));
    }
}

TEST(ImageSampleFiles, JpegsMatchTurboJpeg)
{
    RequireSampleFiles();
    const char* names[] = {"snake.jpg", "snake-progressive.jpg", "snake-grayscale.jpg", "egret.jpg"};
    tjhandle turbo = tjInitDecompress();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = ReadFile(SampleFiles().dir + "/" + name);
        ASSERT_FALSE(bytes.empty());
        Image image;
        ASSERT_TRUE(DecodeJpeg(image, bytes.data(), bytes.size()));
        int width, height, subsampling, colorspace;
        ASSERT_EQ(tjDecompressHeader3(turbo, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace), 0);
        std::vector<uint8_t> reference(size_t(width) * height * 4);
        int result = tjDecompress2(turbo, bytes.data(), bytes.size(), reference.data(), width, 0, height,
                                   TJPF_BGRA, TJFLAG_BOTTOMUP);
        ASSERT_TRUE(result == 0 || tjGetErrorCode(turbo) == TJERR_WARNING) << tjGetErrorStr2(turbo);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_TRUE(Pixels(image) == reference);
        Image notPng;
        EXPECT_FALSE(DecodePng(notPng, bytes.data(), bytes.size()));
    }
    tjDestroy(turbo);
}
