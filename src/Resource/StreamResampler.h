// The resampler that brings a stream file to the music rate (soxr), and
// where a fresh one may start within the file so that, once its filter has
// filled, it gives the very samples one run from the file's start gives.
#pragma once

#include <soxr.h>

#include <cstdint>

// A stereo resampler from fileRate to the music rate; null when soxr fails.
soxr_t CreateResampler(int fileRate);

// The file frames a fresh resampler's start must be a multiple of. soxr
// turns every period of the rates (fileRate / gcd frames) into a whole
// number of music frames, and filters in blocks of input whose length it
// does not state: it is read off the steps at which fed input comes out.
int64_t ResamplerRestartFrames(int fileRate);

// Whether a fresh resampler started at a multiple of restartFrames, fed
// prerollFrames before a target, gives there exactly the samples of one run
// from the start: tried on noise, since for some rates (several stages of
// upsampling) the blocks of later stages keep their own steps.
bool ResamplerRestartsExactly(int fileRate, int64_t restartFrames, int64_t prerollFrames);
