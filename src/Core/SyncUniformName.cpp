/*
 * Turns a track name into a uniform and component. It strips a one-letter component suffix,
 * replaces ':' with '_', then requires a GLSL identifier.
 */
#include "Core/SyncUniformName.h"

namespace {

int ComponentOf(char suffix)
{
    switch (suffix) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
    }
    return kSyncWholeUniform;
}

bool IsIdentifier(const std::string& name)
{
    // Names starting with a digit or "gl_" are refused; compare also handles names shorter than
    // three characters.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name.compare(0, 3, "gl_") == 0)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

}  // namespace

bool SyncUniformOf(const std::string& trackName, std::string& uniform, int& component)
{
    std::string name = trackName;
    component = kSyncWholeUniform;
    const size_t n = name.size();
    // "color.g" gives color, component 1; "color.q" keeps its dot and fails IsIdentifier.
    if (n >= 2 && name[n - 2] == '.' && ComponentOf(name[n - 1]) != kSyncWholeUniform) {
        component = ComponentOf(name[n - 1]);
        name.resize(n - 2);
    }
    for (char& c : name)
        if (c == ':')
            c = '_';
    if (!IsIdentifier(name))
        return false;
    uniform = name;
    return true;
}
