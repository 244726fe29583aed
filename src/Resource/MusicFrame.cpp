// Where a demo time falls in decoded music; the web player, which decodes
// nothing itself, needs it too.
#include "Resource/AudioDecoder.h"

#include <algorithm>
#include <cmath>

int64_t MusicFrameAt(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    seconds = std::clamp(seconds, -1e9, 1e9);  // far outside any music, and safe to convert
    return std::llround(seconds * kMusicRate);
}
