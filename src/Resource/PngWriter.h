// Writing 8-bit RGB pictures as PNG files with libpng: the frames of a
// capture and the images of the golden-frame tests. Decoding is Image.h's.
#pragma once

#include <cstdint>
#include <string>

// zlib's levels: 1, the default, favours speed (a capture writes one file
// per frame); up to 9 for smaller files, at several times the time.
constexpr int kFastPngLevel = 1;
constexpr int kMaxPngLevel = 9;

// Writes width x height pixels of 3 bytes (R, G, B), rows packed, top row
// first, compressed at level (0 to kMaxPngLevel). Levels 0 and 1 filter
// every row alike; higher levels let libpng choose each row's filter.
// False, with one log line naming the file, when it cannot be written; a
// partly written file is removed.
bool WritePngFile(const std::string& path, const uint8_t* rgb, int width, int height, int level = kFastPngLevel);
