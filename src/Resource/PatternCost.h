// The worst-case work of one call of Lua's pattern matching (string.find,
// match, gmatch, gsub). The matcher backtracks inside C, where no instruction
// count reaches it, and a short pattern over a long text can run for hours;
// the script host charges this estimate to the script's budget up front.
#pragma once

#include <cstddef>
#include <string_view>

// Matching steps, counted generously: every start position (one when the
// pattern is anchored with ^) times (subject length + 1) for each repetition
// (*, +, -, ?, %b, back-reference) that has more pattern after it, plus one
// pass over the subject. A plain find costs subject times pattern length.
double PatternCost(size_t subjectLength, std::string_view pattern, bool plain);
