// A read cursor over a block of file bytes that knows where the data ends.
// Every read checks the remaining length first; a read that does not fit
// moves nothing and returns false. Numbers are little-endian, as on the host.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Aster {

static_assert(std::endian::native == std::endian::little, "file numbers are read as stored");

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> data) : data(data) {}

    size_t Offset() const { return offset; }
    size_t Remaining() const { return data.size() - offset; }
    const uint8_t* Here() const { return data.data() + offset; }

    // True when count items of itemSize bytes fit in what is left; for
    // counts read from the file, before anything is allocated for them.
    bool Fits(uint64_t count, uint64_t itemSize) const
    {
        return itemSize == 0 || count <= Remaining() / itemSize;
    }

    bool ReadBytes(void* destination, size_t size)
    {
        if (size > Remaining())
            return false;
        if (size > 0)
            std::memcpy(destination, data.data() + offset, size);
        offset += size;
        return true;
    }

    template <class T>
    bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return ReadBytes(&value, sizeof value);
    }

    // A string ended by a 0 byte; the cursor moves past the 0. The view
    // form borrows the bytes instead of copying them.
    bool ReadString(std::string_view& text)
    {
        if (Remaining() == 0)
            return false;
        const void* end = std::memchr(Here(), 0, Remaining());
        if (!end)
            return false;
        const auto* first = reinterpret_cast<const char*>(Here());
        text = std::string_view(first, static_cast<const char*>(end) - first);
        offset += text.size() + 1;
        return true;
    }
    bool ReadString(std::string& text)
    {
        std::string_view view;
        if (!ReadString(view))
            return false;
        text.assign(view);
        return true;
    }

    bool Skip(uint64_t size)
    {
        if (size > Remaining())
            return false;
        offset += size_t(size);
        return true;
    }

private:
    std::span<const uint8_t> data;
    size_t offset = 0;
};

}  // namespace Aster
