/*
 * Builds the periodic Hann window and measures the four shader bins without an FFT. Apply turns
 * the interleaved stereo frames that end at `end` into one windowed mono block.
 * DirectSpectrumValue then sums a plain DFT of that block for each of kSpectrumValueBins in double
 * precision and scales each magnitude by kSpectrumScale, the same scale MusicFft.cpp uses.
 */
#include "Demo/MusicBins.h"

#include "Resource/AudioDecoder.h"

#include <cmath>
#include <numbers>

// Periodic: it sums to exactly N / 2.
SpectrumWindow::SpectrumWindow()
{
    for (int n = 0; n < kSpectrumWindow; ++n)
        weights[n] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kSpectrumWindow));
}

void SpectrumWindow::Apply(std::span<const float> music, int64_t end, std::array<float, kSpectrumWindow>& input) const
{
    const int64_t frames = int64_t(music.size() / kMusicChannels);
    // The window's first frame may lie before the music: end = 100 gives first = -412, so the
    // first 412 inputs are silence.
    const int64_t first = end - kSpectrumWindow;
    for (int n = 0; n < kSpectrumWindow; ++n) {
        const int64_t frame = first + n;
        float mono = 0;
        if (frame >= 0 && frame < frames)
            mono = 0.5f * (music[size_t(frame) * 2] + music[size_t(frame) * 2 + 1]);
        input[n] = mono * weights[n];
    }
}

Vector4 DirectSpectrumValue(const SpectrumWindow& window, std::span<const float> music, int64_t end)
{
    std::array<float, kSpectrumWindow> input;
    window.Apply(music, end, input);
    float value[4];
    for (size_t i = 0; i < kSpectrumValueBins.size(); ++i) {
        double re = 0, im = 0;
        for (int n = 0; n < kSpectrumWindow; ++n) {
            // k * n taken modulo N keeps the angle small, so it stays exact.
            const int turn = (kSpectrumValueBins[i] * n) % kSpectrumWindow;
            const double angle = 2 * std::numbers::pi * turn / kSpectrumWindow;
            re += input[n] * std::cos(angle);
            im -= input[n] * std::sin(angle);
        }
        value[i] = float(std::hypot(re, im)) * kSpectrumScale;
    }
    return {value[0], value[1], value[2], value[3]};
}
