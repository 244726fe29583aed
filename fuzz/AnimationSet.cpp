// A _mrz.anim file: read into a set, then every track is sampled at times
// a hostile demo.lua could map scene time to, non-finite ones included.
#include "FuzzQuiet.h"
#include "Scene/Animation.h"

#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Aster::AnimationSet> set = Aster::ReadAnimationSet(std::span<const uint8_t>(data, size));
    if (!set)
        return 0;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double times[] = {-1.0, 0.0, 0.37, 1.0, 12345.6, 1e300, -1e300, kInfinity, -kInfinity,
        std::numeric_limits<double>::quiet_NaN()};
    float sum = 0;
    for (const Aster::AnimationTrack& track : set->Tracks()) {
        if (set->Find(track.name) == nullptr)
            __builtin_trap();
        for (double time : times) {
            Aster::AnimationKey key;
            if (Aster::SampleTrack(track, time, key))
                sum += key.value + key.matrix[15];
        }
    }
    return sum == 1234.5f;
}
