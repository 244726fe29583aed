// Decode throughput of DecodePng and DecodeJpeg beside a bare decode of the
// same file into the same bottom-up B, G, R, A layout through the libraries'
// own one-call entry points (libpng's simplified API, TurboJPEG). Items are
// pixels, so items per second reads as pixels per second. Each decode makes
// a fresh pixel block, as a texture load does.
#include "Resource/Image.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 1024;

// Smooth shapes with a little grain: compresses like a photo or a painted texture.
std::vector<uint8_t> TestPictureRgb()
{
    // Three bytes per pixel, rows from the top: at 1024 by 1024 that is 3,145,728 bytes.
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    // The fixed seed makes the grain, and so the encoded files, the same in every run.
    std::mt19937 random(1);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            // random() % 9 is 0..8, so grain runs from -4 to 4 and is added to all three channels
            // of the pixel.
            int grain = int(random() % 9) - 4;
            p[0] = uint8_t(std::clamp(int(128 + 100 * std::sin(x * 0.013) * std::cos(y * 0.021)) + grain, 0, 255));
            // Green is a diagonal ramp: at the far corner x + y = 2046 gives 255, so the clamp
            // only cuts positive grain there.
            p[1] = uint8_t(std::clamp((x + y) / 8 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(int(128 + 120 * std::sin((x - y) * 0.007)) + grain, 0, 255));
        }
    return rgb;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer the call only sets size to an upper bound. The second call writes into a
    // vector that large and stores the real size, which the resize trims to.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    std::vector<uint8_t> file(size);
    png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr);
    file.resize(size);
    return file;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int flags)
{
    tjhandle turbo = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Pitch 0 packs rows at width * 3 bytes. A null buffer with size 0 lets TurboJPEG allocate the
    // output, hence tjFree. Flags choose baseline or progressive.
    tjCompress2(turbo, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &buffer, &size, TJSAMP_420, 90, flags);
    std::vector<uint8_t> file(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(turbo);
    return file;
}

struct Files {
    std::vector<uint8_t> png, jpeg, progressiveJpeg;
};

const Files& TestFiles()
{
    // A function-local static encodes the three files once, on first use and before any timed
    // loop.
    static const Files files = [] {
        std::vector<uint8_t> rgb = TestPictureRgb();
        return Files{EncodePng(rgb), EncodeJpeg(rgb, 0), EncodeJpeg(rgb, TJFLAG_PROGRESSIVE)};
    }();
    return files;
}

// A new Image each iteration makes the pixel block allocation part of the timed decode, as it is
// for a texture load. The size check is passed as nullptr.
void Ours(benchmark::State& state, const std::vector<uint8_t>& file,
          bool (*decode)(Image&, const uint8_t*, size_t, const ImageSizeCheck&))
{
    for (auto _ : state) {
        Image image;
        if (!decode(image, file.data(), file.size(), nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Ours takes a plain function pointer of exactly this signature; this wrapper gives DecodeJpeg
// that form.
bool OurJpeg(Image& image, const uint8_t* bytes, size_t size, const ImageSizeCheck& allowSize)
{
    return DecodeJpeg(image, bytes, size, allowSize);
}

void BM_DecodePng(benchmark::State& state) { Ours(state, TestFiles().png, DecodePng); }
void BM_DecodeJpeg(benchmark::State& state) { Ours(state, TestFiles().jpeg, OurJpeg); }
void BM_DecodeJpegProgressive(benchmark::State& state) { Ours(state, TestFiles().progressiveJpeg, OurJpeg); }

void BM_BareLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = TestFiles().png;
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // Reading the header fills width and height. The format set after it asks libpng to
        // convert to B, G, R, A when it finishes, so PNG_IMAGE_SIZE is width * height * 4.
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_BGRA;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
        // A negative stride stores the bottom row first.
        if (!png_image_finish_read(&image, nullptr, pixels.get(), -int(PNG_IMAGE_ROW_STRIDE(image)), nullptr))
            state.SkipWithError(image.message);
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BareTurboJpeg(benchmark::State& state, const std::vector<uint8_t>& file)
{
    // The handle is made once, outside the timed loop. The header read and the pixel allocation
    // stay inside it, to match what the project's decoders do per call.
    tjhandle turbo = tjInitDecompress();
    for (auto _ : state) {
        int width, height, subsampling, colorspace;
        tjDecompressHeader3(turbo, file.data(), file.size(), &width, &height, &subsampling, &colorspace);
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 4]);
        // TJFLAG_BOTTOMUP gives the same bottom-up row order as the negative stride in the libpng
        // benchmark.
        if (tjDecompress2(turbo, file.data(), file.size(), pixels.get(), width, 0, height, TJPF_BGRA,
                          TJFLAG_BOTTOMUP) != 0)
            state.SkipWithError(tjGetErrorStr2(turbo));
        benchmark::DoNotOptimize(pixels.get());
    }
    tjDestroy(turbo);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BareTurboJpeg(benchmark::State& state) { BareTurboJpeg(state, TestFiles().jpeg); }
void BM_BareTurboJpegProgressive(benchmark::State& state) { BareTurboJpeg(state, TestFiles().progressiveJpeg); }

}  // namespace

// Each project decoder is registered just before the bare decode of the same file, so each pair
// sits together in the report.
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTurboJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegProgressive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTurboJpegProgressive)->Unit(benchmark::kMillisecond);
