#include "Demo/MusicFft.h"

#include "Resource/AudioDecoder.h"

#include <cmath>
#include <numbers>

namespace {

// A sine of amplitude A centred on bin k gives |X[k]| = A * (sum of the Hann
// window) / 2 = A * N / 4, so this brings it to A.
constexpr float kScale = 4.0f / kSpectrumWindow;

}  // namespace

Spectrum::Spectrum() : fft(kiss_fftr_alloc(kSpectrumWindow, 0, nullptr, nullptr))
{
    for (int n = 0; n < kSpectrumWindow; ++n)  // periodic Hann: sums to exactly N / 2
        window[n] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kSpectrumWindow));
}

Spectrum::~Spectrum()
{
    kiss_fftr_free(fft);
}

const SpectrumMagnitudes& Spectrum::Analyse(std::span<const float> music, int64_t end)
{
    const int64_t frames = int64_t(music.size() / kMusicChannels);
    const int64_t first = end - kSpectrumWindow;
    for (int n = 0; n < kSpectrumWindow; ++n) {
        const int64_t frame = first + n;
        float mono = 0;
        if (frame >= 0 && frame < frames)
            mono = 0.5f * (music[size_t(frame) * 2] + music[size_t(frame) * 2 + 1]);
        input[n] = mono * window[n];
    }
    kiss_fftr(fft, input.data(), output.data());
    for (int k = 0; k < kSpectrumBins; ++k)
        magnitudes[k] = std::hypot(output[k].r, output[k].i) * kScale;
    return magnitudes;
}

Vector4 SpectrumValue(const SpectrumMagnitudes& magnitudes)
{
    return {magnitudes[8], magnitudes[16], magnitudes[32], magnitudes[64]};
}
