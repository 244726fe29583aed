// An append-only byte buffer for writing file formats: numbers as stored on
// the (little-endian) host, strings with their 0 byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Aster {

class ByteWriter {
public:
    void PutBytes(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }

    template <class T>
    void Put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        PutBytes(&value, sizeof value);
    }

    void PutString(const std::string& text) { PutBytes(text.c_str(), text.size() + 1); }

    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

}  // namespace Aster
