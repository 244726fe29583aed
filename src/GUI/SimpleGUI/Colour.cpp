/*
 * Packs a 0..1 float colour into bytes, R lowest.
 */
#include "GUI/SimpleGUI/Colour.h"

#include <algorithm>

namespace SimpleGUI {

uint32_t PackColour(const Colour4& colour)
{
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        // 1.2 gives 255, -0.1 gives 0, 0.5 gives 127.
        const double scaled = std::clamp(colour[i] * 255.0, 0.0, 255.0);
        packed |= static_cast<uint32_t>(scaled) << (8 * i);
    }
    return packed;
}

}  // namespace SimpleGUI
