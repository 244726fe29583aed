// The launcher font, a TrueType/OpenType file built into the program byte
// for byte. GuiFontData.cpp is generated at build time (cmake/EmbedFont.cmake).
#pragma once

#include <cstddef>

extern const unsigned char kGuiFontData[];
extern const size_t kGuiFontDataSize;
