// The audio spectrum the shaders see (MusicBins.h) as a 512-point FFT,
// 256 magnitudes. Live play and offline capture compute it the same way
// from decoded music.
#pragma once

#include "Demo/MusicBins.h"

#include <kissfft/kiss_fftr.h>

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
    SpectrumWindow window;
    std::array<float, kSpectrumWindow> input;
    std::array<kiss_fft_cpx, kSpectrumBins + 1> output;
    SpectrumMagnitudes magnitudes;
};

// The spectrum value handed to the shaders: the magnitudes of
// kSpectrumValueBins.
Vector4 SpectrumValue(const SpectrumMagnitudes& magnitudes);
