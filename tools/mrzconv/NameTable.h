// Unique names for the records of one MRZ file. The player finds nodes,
// joints, mesh targets and animation tracks by name, first match wins, so
// two source nodes of one name would share a track; every name handed out
// here is new.
#pragma once

#include <set>
#include <string>

namespace Mrzconv {

class NameTable {
public:
    // wanted when it is free, else wanted#2, wanted#3, ...; "node" for an
    // empty name.
    std::string Claim(const std::string& wanted);
    bool Taken(const std::string& name) const { return names.count(name) != 0; }

private:
    std::set<std::string> names;
};

}  // namespace Mrzconv
