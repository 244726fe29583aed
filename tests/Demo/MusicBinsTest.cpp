#include "Demo/MusicFft.h"
#include "Demo/MusicBins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A mix the four bins all see something of: sines between and on the
// bins, different on each side, a little noise-like chirp, starting after
// frame 300 so that windows reaching back before it are partly silent.
std::vector<float> Fixture(int frames)
{
    std::vector<float> music(size_t(frames) * 2, 0.0f);
    for (int n = 300; n < frames; ++n) {
        const double t = double(n) / kSpectrumWindow * 2 * std::numbers::pi;
        const double chirp = std::sin(1e-4 * double(n) * n);
        music[size_t(n) * 2] = float(0.4 * std::sin(8 * t) + 0.2 * std::sin(20.5 * t) + 0.1 * chirp);
        music[size_t(n) * 2 + 1] = float(0.3 * std::sin(32 * t + 1) - 0.25 * std::sin(63.3 * t) + 0.1 * chirp);
    }
    return music;
}

}  // namespace

// The web player works the four bins out directly; at every position
// (inside, overlapping the start, past the end of the music) they must
// equal the FFT's that play and capture use.
TEST(MusicBins, DirectBinsMatchTheFft)
{
    const std::vector<float> music = Fixture(6000);
    Spectrum spectrum;
    const SpectrumWindow window;
    for (int64_t end : {0, 100, 512, 700, 811, 2048, 4999, 6000, 6300, 9000}) {
        SCOPED_TRACE(end);
        const Vector4 fft = SpectrumValue(spectrum.Analyse(music, end));
        const Vector4 direct = DirectSpectrumValue(window, music, end);
        EXPECT_NEAR(direct.x, fft.x, 1e-5);
        EXPECT_NEAR(direct.y, fft.y, 1e-5);
        EXPECT_NEAR(direct.z, fft.z, 1e-5);
        EXPECT_NEAR(direct.w, fft.w, 1e-5);
    }
}

TEST(MusicBins, FullScaleSineOnABinReadsOne)
{
    for (int bin : kSpectrumValueBins) {
        SCOPED_TRACE(bin);
        std::vector<float> music(2 * 1024);
        for (int n = 0; n < 1024; ++n)
            music[2 * n] = music[2 * n + 1] = float(std::sin(2 * std::numbers::pi * bin * n / kSpectrumWindow));
        const Vector4 v = DirectSpectrumValue(SpectrumWindow(), music, 1024);
        const float values[4] = {v.x, v.y, v.z, v.w};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(values[i], kSpectrumValueBins[i] == bin ? 1.0f : 0.0f, 1e-4);
    }
}
