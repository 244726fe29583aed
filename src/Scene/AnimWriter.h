// Writing _mrz.anim animation files, the inverse of ReadAnimationSet; for
// the model converter and for test fixtures.
#pragma once

#include "Scene/Animation.h"
#include "Core/ByteWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Aster {

class AnimWriter {
public:
    // keyFormat 0 writes matrices only (read back with value 1.0); any
    // other value writes each key's value too.
    AnimWriter(uint8_t keyFormat, int32_t frameRate) : keyFormat(keyFormat), frameRate(frameRate) {}

    void WriteTrack(const std::string& name, std::span<const AnimationKey> keys);

    std::vector<uint8_t> Bytes() const;

private:
    uint8_t keyFormat;
    int32_t frameRate;
    int32_t trackCount = 0;
    ByteWriter tracks;
};

}  // namespace Aster
