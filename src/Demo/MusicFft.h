// The audio spectrum the shaders see: a 512-point FFT of the mono mix of the
// 512 music frames heard up to a position, Hann-windowed, as 256 magnitudes
// scaled so that a full-scale sine centred on a bin reads 1.0 in that bin.
// Live play and offline capture compute it the same way from decoded music.
#pragma once

#include "Core/Matrix4.h"

#include <kissfft/kiss_fftr.h>

#include <array>
#include <cstdint>
#include <span>

constexpr int kSpectrumWindow = 512;  // frames per analysis
constexpr int kSpectrumBins = kSpectrumWindow / 2;
using SpectrumMagnitudes = std::array<float, kSpectrumBins>;

class Spectrum {
public:
    Spectrum();  // every buffer is allocated here, once
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Analyses the frames [end - 512, end) of `music`, interleaved stereo;
    // frames outside the music are silence. The result is valid until the
    // next call.
    const SpectrumMagnitudes& Analyse(std::span<const float> music, int64_t end);

private:
    kiss_fftr_cfg fft;
    std::array<float, kSpectrumWindow> window;
    std::array<float, kSpectrumWindow> input;
    std::array<kiss_fft_cpx, kSpectrumBins + 1> output;
    SpectrumMagnitudes magnitudes;
};

// The spectrum value handed to the shaders: magnitudes 8, 16, 32 and 64.
Vector4 SpectrumValue(const SpectrumMagnitudes& magnitudes);
