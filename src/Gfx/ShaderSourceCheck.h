// Checks a shader stage's text from an effect file before it reaches the
// driver. A GLSL compiler takes time and memory in proportion to the text
// after macro expansion, and recursion in proportion to the length of one
// statement: a few kilobytes of nested #defines expand to gigabytes, and one
// sum of twenty thousand terms overflows the compiler's stack. The caps are
// far above what real effects use (the sample demo's largest effect has 45
// lines, 2 KB, 9 uniforms and no #define) and far below what hurts.
//
// Expansion is estimated, not performed: each use of a macro counts its
// body's tokens, a function-like macro's arguments count once for each use
// of a parameter in its body, and a macro met again inside its own expansion
// counts as one token. Array sizes cost the compiler memory in proportion to
// their value (a uniform array of 10^8 takes minutes and gigabytes), so every
// bracket holding a constant (numbers, and names that #define or "const int"
// give a value) counts with a bound of that value. Nothing is compiled here
// and no GL is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ShaderSourceCaps {
    size_t bytes = 256 * 1024;
    int lines = 8192;
    int defines = 256;
    int uniforms = 512;             // names declared with "uniform", as written
    int nesting = 128;              // brackets of any kind, one inside the other
    uint64_t statementTokens = 4096;   // one statement, expanded
    uint64_t expandedTokens = 262144;  // the whole text, expanded
    uint64_t arrayElements = 1 << 20;  // constant sizes and indices in brackets, added up
};

// Empty when text passes every cap; otherwise which cap it passes, as one
// line for the log: "a statement expands to more than 4096 tokens".
std::string CheckShaderSource(std::string_view text, const ShaderSourceCaps& caps = {});
