/*
 * Collects animation tracks in a ByteWriter. Bytes puts the "ANM" header, the key format, the
 * frame rate and the number of tracks written in front of them, without changing the writer.
 */
#include "Scene/AnimWriter.h"

namespace Aster {

void AnimWriter::WriteTrack(const std::string& name, std::span<const AnimationKey> keys)
{
    tracks.PutString(name);
    tracks.Put(static_cast<uint32_t>(keys.size()));
    for (const AnimationKey& key : keys) {
        tracks.Put(key.matrix);
        // Format 0 keys hold only the matrix, 64 bytes each.
        if (keyFormat != 0)
            tracks.Put(key.value);
    }
    ++trackCount;
}

std::vector<uint8_t> AnimWriter::Bytes() const
{
    ByteWriter file;
    file.PutBytes("ANM", 3);
    file.Put(keyFormat);
    file.Put(frameRate);
    file.Put(trackCount);
    file.PutBytes(tracks.Bytes().data(), tracks.Bytes().size());
    return file.Bytes();
}

}  // namespace Aster
