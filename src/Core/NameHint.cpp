#include "Core/NameHint.h"

#include "Core/PrintableText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Compared as the archive would never tell them apart for a human: letter
// case and the folder separator folded.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Edits between a and b, where one edit inserts, deletes or replaces a
// character or swaps two neighbours (the optimal string alignment distance).
size_t EditDistance(const std::string& a, const std::string& b)
{
    const size_t columns = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * columns);
    for (size_t i = 0; i <= a.size(); ++i)
        d[i * columns] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            size_t best = std::min({d[(i - 1) * columns + j] + 1, d[i * columns + j - 1] + 1,
                                    d[(i - 1) * columns + j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, d[(i - 2) * columns + j - 2] + 1);
            d[i * columns + j] = best;
        }
    }
    return d[a.size() * columns + b.size()];
}

}  // namespace

std::string ClosestName(const std::string& name, const std::vector<std::string>& known)
{
    // The distance takes time and memory in the product of the lengths; a
    // name from a demo can be megabytes long, and no one types those.
    if (name.size() > kMaxHintedName)
        return {};
    const std::string folded = Folded(name);
    const size_t allowed = folded.size() <= 5 ? 1 : 2;
    std::string best;
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : known) {
        // Names whose lengths differ by more than the allowed edits are
        // never close; this also passes over long candidates.
        const size_t lengthDifference =
            candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (candidate == name || lengthDifference > allowed)
            continue;
        const size_t distance = EditDistance(folded, Folded(candidate));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& known)
{
    const std::string closest = ClosestName(name, known);
    return closest.empty() ? std::string() : " (did you mean '" + Aster::Printable(closest) + "'?)";
}
