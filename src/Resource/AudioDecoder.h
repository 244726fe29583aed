// Decoding a music file into memory as interleaved float stereo at the music
// rate: stream files (WAV, FLAC, OGG Vorbis, Opus, MP3, ...) through
// libsndfile first, then tracker modules (MOD, XM, S3M, IT, ...) through
// libopenmpt. Live playback and offline capture both start here; nothing in
// this file touches an audio device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMusicRate = 44100;  // frames per second of all decoded music
constexpr int kMusicChannels = 2;  // samples per frame: left, right
// Longer music is cut here with a warning, which bounds the memory taken.
constexpr int kMusicMaxSeconds = 20 * 60;

// Fills `stereo` with the whole music (left, right, left, ...), resampled to
// kMusicRate when the file has another rate; mono is played on both sides
// and only the first two of more channels are kept. False, with `stereo`
// empty, when the file is missing or in no format either library reads; the
// caller reports that.
bool DecodeMusicFile(const std::string& path, std::vector<float>& stereo);

// The frame that plays at `seconds` into the music (rounded to the nearest).
int64_t MusicFrameAt(double seconds);
