/*
 * Wraps a kissfft real transform of kSpectrumWindow points. Analyse windows the mono mix,
 * transforms it into 257 complex bins and keeps 256 scaled magnitudes, and SpectrumValue picks the
 * four shader bins from them.
 */
#include "Demo/MusicFft.h"

#include "Resource/AudioDecoder.h"

#include <cmath>

Spectrum::Spectrum() : fft(kiss_fftr_alloc(kSpectrumWindow, 0, nullptr, nullptr)) {}

Spectrum::~Spectrum()
{
    kiss_fftr_free(fft);
}

const SpectrumMagnitudes& Spectrum::Analyse(std::span<const float> music, int64_t end)
{
    window.Apply(music, end, input);
    kiss_fftr(fft, input.data(), output.data());
    // The last output bin, at half the sample rate, is computed but not kept.
    for (int k = 0; k < kSpectrumBins; ++k)
        magnitudes[k] = std::hypot(output[k].r, output[k].i) * kSpectrumScale;
    return magnitudes;
}

Vector4 SpectrumValue(const SpectrumMagnitudes& magnitudes)
{
    return {magnitudes[kSpectrumValueBins[0]], magnitudes[kSpectrumValueBins[1]], magnitudes[kSpectrumValueBins[2]],
            magnitudes[kSpectrumValueBins[3]]};
}
