#include "Resource/PatternCost.h"

#include <cmath>

namespace {

// The end of the single-character class starting at i: %x, [set] or one
// character. A set may start with ^ and with a literal ]; %] inside is escaped.
size_t ClassEnd(std::string_view p, size_t i)
{
    if (i >= p.size())
        return i + 1;  // a cut pattern, which Lua refuses
    if (p[i] == '%')
        return i + 2;
    if (p[i] != '[')
        return i + 1;
    size_t j = i + 1;
    if (j < p.size() && p[j] == '^')
        ++j;
    do {  // the first character is part of the set even when it is ]
        if (j < p.size() && p[j] == '%')
            ++j;
        ++j;
    } while (j < p.size() && p[j] != ']');
    return j + 1;
}

bool IsRepetition(char c)
{
    return c == '*' || c == '+' || c == '-' || c == '?';
}

// Only closing captures follow position i: a repetition there never backtracks.
bool OnlyClosingAfter(std::string_view p, size_t i)
{
    for (; i < p.size(); ++i)
        if (p[i] != ')')
            return false;
    return true;
}

}  // namespace

double PatternCost(size_t subjectLength, std::string_view pattern, bool plain)
{
    const double n = double(subjectLength) + 1;
    if (plain)
        return n * (double(pattern.size()) + 1);
    size_t i = 0;
    const bool anchored = !pattern.empty() && pattern[0] == '^';
    if (anchored)
        i = 1;
    int repetitions = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '(' || c == ')') {
            ++i;
            continue;
        }
        size_t end;
        bool repeats = false;
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'b') {
            end = i + 4;  // %bxy scans ahead for the balance
            repeats = true;
        } else if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'f') {
            end = ClassEnd(pattern, i + 2);
        } else if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            end = i + 2;  // a back-reference compares a whole capture
            repeats = true;
        } else {
            end = ClassEnd(pattern, i);
            if (end < pattern.size() && IsRepetition(pattern[end])) {
                ++end;
                repeats = true;
            }
        }
        if (repeats && !OnlyClosingAfter(pattern, end))
            ++repetitions;
        i = end;
    }
    const double starts = anchored ? 1 : n;
    return starts * std::pow(n, repetitions) + n;
}
