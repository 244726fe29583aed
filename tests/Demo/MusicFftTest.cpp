#include "Demo/MusicFft.h"

#include "Resource/AudioDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// `frames` frames of a sine centred on `bin` (a whole number of periods per
// window), `left` and `right` times it on each side, starting at frame `from`.
std::vector<float> Sine(double bin, int frames, float left, float right, int from = 0)
{
    std::vector<float> music(size_t(frames) * 2, 0.0f);
    for (int n = from; n < frames; ++n) {
        const float s = float(std::sin(2 * std::numbers::pi * bin * n / kSpectrumWindow));
        music[size_t(n) * 2] = left * s;
        music[size_t(n) * 2 + 1] = right * s;
    }
    return music;
}

int Peak(const SpectrumMagnitudes& m)
{
    return int(std::max_element(m.begin(), m.end()) - m.begin());
}

}  // namespace

TEST(Spectrum, FullScaleSineCentredOnABinReadsOneThere)
{
    Spectrum spectrum;
    for (int bin : {8, 16, 32, 64, 100, 200}) {
        SCOPED_TRACE(bin);
        const std::vector<float> music = Sine(bin, 4096, 1, 1);
        const SpectrumMagnitudes& m = spectrum.Analyse(music, 2000);
        EXPECT_EQ(Peak(m), bin);
        EXPECT_NEAR(m[bin], 1.0f, 0.001f);
        EXPECT_NEAR(m[bin - 1], 0.5f, 0.001f);  // the Hann window's neighbours
        EXPECT_NEAR(m[bin + 1], 0.5f, 0.001f);
        EXPECT_LT(m[bin + 3], 0.001f);
    }
}

TEST(Spectrum, AnalysesTheMonoMix)
{
    struct {
        float left, right, expected;
    } cases[] = {
        {1, 0, 0.5f},     // one side only: half
        {0.5f, 0.5f, 0.5f},
        {1, -1, 0.0f},    // opposite phases cancel
    };
    Spectrum spectrum;
    for (const auto& c : cases) {
        const std::vector<float> music = Sine(16, 2048, c.left, c.right);
        EXPECT_NEAR(spectrum.Analyse(music, 1024)[16], c.expected, 0.001f);
    }
}

TEST(Spectrum, WindowEndsAtThePositionAndOutsideIsSilence)
{
    // Silence up to frame 1000, then a sine.
    const std::vector<float> music = Sine(32, 3000, 1, 1, 1000);
    struct {
        int64_t end;
        float expected;
    } cases[] = {
        {1000, 0.0f},          // the 512 frames before the sine starts
        {1512, 1.0f},          // all sine
        {-5000, 0.0f},         // before the music
        {256, 0.0f},           // reaching back before frame 0
        {3000 + 512, 0.0f},    // after the music
        {int64_t(1e13), 0.0f}, // far after
    };
    Spectrum spectrum;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_NEAR(spectrum.Analyse(music, c.end)[32], c.expected, 0.001f);
    }
}

TEST(Spectrum, ValueTakesBins8To64)
{
    SpectrumMagnitudes m;
    for (int k = 0; k < kSpectrumBins; ++k)
        m[k] = float(k) + 0.5f;
    const Vector4 v = SpectrumValue(m);
    EXPECT_EQ(v.x, 8.5f);
    EXPECT_EQ(v.y, 16.5f);
    EXPECT_EQ(v.z, 32.5f);
    EXPECT_EQ(v.w, 64.5f);
}
