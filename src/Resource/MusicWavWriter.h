// Writes decoded music whole to a WAV file of 32-bit float stereo at the
// music rate: the samples exactly as the decoder gives them, so that a
// player reading the file back hears, and analyses, what it would have
// decoded itself. The web export renders tracker modules with it, which no
// browser plays.
#pragma once

#include <string>

class MusicDecoder;

// Reads decoder to its end into path. False, with one error line naming
// path, when the file cannot be written; a half-written file is removed.
bool WriteMusicWav(MusicDecoder& decoder, const std::string& path);
