// "Did you mean ...": the known name a mistyped one most likely meant. A
// name matches when it differs only in letter case, in '/' written for '\'
// (the separator archive names use), or by a small edit distance (one
// change in names up to five characters, two in longer ones).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Longer names get no hint.
constexpr size_t kMaxHintedName = 256;

// The closest known name, or "" when none is close. An exact match is not
// a hint: the caller only asks for names that point at nothing.
std::string ClosestName(const std::string& name, const std::vector<std::string>& known);

// " (did you mean 'x'?)" for the closest known name, or "".
std::string DidYouMean(const std::string& name, const std::vector<std::string>& known);
