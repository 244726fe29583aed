// Vertex colours of the widget set: four bytes R, G, B, A in one 32-bit
// value, R in the lowest byte.
#pragma once

#include <array>
#include <cstdint>

namespace SimpleGUI {

using Colour4 = std::array<float, 4>;  // R, G, B, A in 0..1

constexpr uint32_t kWhiteColour = 0xFFFFFFFF;
constexpr uint32_t kHoverColour = 0xFFB2CCFF;    // R 255, G 204, B 178
constexpr uint32_t kPressedColour = 0xFF667FFF;  // R 255, G 127, B 102

// Each component becomes trunc(c * 255), at most 255 (and at least 0).
uint32_t PackColour(const Colour4& colour);

}  // namespace SimpleGUI
