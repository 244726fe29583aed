/*
 * Claim tries suffixes upward from 2. With "arm" and "arm#2" both taken, a request for "arm"
 * returns "arm#3".
 */
#include "NameTable.h"

namespace Mrzconv {

std::string NameTable::Claim(const std::string& wanted)
{
    std::string base = wanted.empty() ? "node" : wanted;
    std::string name = base;
    for (int n = 2; names.count(name); ++n)
        name = base + "#" + std::to_string(n);
    names.insert(name);
    return name;
}

}  // namespace Mrzconv
