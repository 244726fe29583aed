// Writing 8-bit RGB pictures as PNG files with libpng: the frames of a
// capture and the images of the golden-frame tests. Decoding is Image.h's.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of 3 bytes (R, G, B), rows packed, top row
// first. Favours speed over size: a capture writes one file per frame.
// False, with one log line naming the file, when it cannot be written; a
// partly written file is removed.
bool WritePngFile(const std::string& path, const uint8_t* rgb, int width, int height);
