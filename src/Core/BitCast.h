// std::bit_cast, which the C++ library of Debian's emscripten (the web
// player's) does not have yet.
#pragma once

namespace Aster {

template <class To, class From>
constexpr To BitCast(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

}  // namespace Aster
