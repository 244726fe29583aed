// What the audio spectrum the shaders see is made of, shared by the FFT of
// live play and capture (MusicFft.h) and the web player, which has no FFT
// library and computes the four bins the shaders see directly: a
// 512-point analysis of the mono mix of the 512 music frames heard up to a
// position, Hann-windowed, as magnitudes scaled so that a full-scale sine
// centred on a bin reads 1.0 in that bin.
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

// The windowed mono mix of the frames [end - 512, end) of `music`,
// interleaved stereo; frames outside the music are silence.
void WindowedMono(std::span<const float> music, int64_t end, std::array<float, kSpectrumWindow>& input);

// The spectrum value of the frames [end - 512, end) of `music`, each bin a
// direct DFT of the windowed mix in double precision: what
// SpectrumValue(Spectrum::Analyse(music, end)) gives, to float rounding.
Vector4 DirectSpectrumValue(std::span<const float> music, int64_t end);
