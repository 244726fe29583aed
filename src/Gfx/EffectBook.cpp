#include "Gfx/EffectBook.h"

bool EffectBook::Read(const std::string& fileName, EffectSource& source)
{
    if (!reader) {
        auto found = kept.find(fileName);
        if (found == kept.end())
            return false;
        source = found->second;
        return true;
    }
    if (!reader(fileName, source)) {
        kept.erase(fileName);  // a file since deleted must not travel with the demo
        return false;
    }
    kept[fileName] = source;
    return true;
}
