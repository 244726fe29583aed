// How the music's bins that reach the shaders as "fft" are measured: the
// mono mix of the 512 music frames heard up to a position, Hann-windowed,
// its magnitudes scaled so that a full-scale sine centred on a bin reads
// 1.0 there. Play and capture take all 256 bins with an FFT (MusicFft.h);
// the web player, built without an FFT library, works out only the four
// bins the shaders see.
#pragma once

#include "Core/Matrix4.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kSpectrumWindow = 512;  // frames per analysis
constexpr int kSpectrumBins = kSpectrumWindow / 2;
// The bins of the spectrum value, its x, y, z and w.
constexpr std::array<int, 4> kSpectrumValueBins = {8, 16, 32, 64};
// A sine of amplitude A centred on bin k gives |X[k]| = A * (sum of the Hann
// window) / 2 = A * N / 4, so this brings it to A.
constexpr float kSpectrumScale = 4.0f / kSpectrumWindow;

// The analysis window (periodic Hann), made once by whoever analyses.
class SpectrumWindow {
public:
    SpectrumWindow();
    // The windowed mono mix of the frames [end - 512, end) of `music`,
    // interleaved stereo; frames outside the music are silence.
    void Apply(std::span<const float> music, int64_t end, std::array<float, kSpectrumWindow>& input) const;

private:
    std::array<float, kSpectrumWindow> weights;
};

// The spectrum value of the frames [end - 512, end) of `music`, each bin a
// direct DFT of the windowed mix in double precision; equal to
// SpectrumValue(Spectrum::Analyse(music, end)) but for float rounding.
Vector4 DirectSpectrumValue(const SpectrumWindow& window, std::span<const float> music, int64_t end);
