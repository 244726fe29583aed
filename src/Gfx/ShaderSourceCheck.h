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
// counts as one token. Arrays cost the compiler memory and time in
// proportion to the scalar components they bring (10^8 vec4s, written in 80
// bytes as arrays of structs of arrays, take minutes and gigabytes), so
// each declaration, read after macro expansion, counts its type's
// components (vectors and matrices by their size, structs and blocks by
// their members) times every one of its sizes, and any other bracket
// holding a constant (an index, which can size an unsized array) counts
// with a bound of its value. Sizes are bounded from numbers, #defines,
// "const int"s and int() of a float; one no bound holds for (a left shift,
// a built-in function) passes the cap. Nothing is compiled here and no GL
// is needed.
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
    uint64_t arrayElements = 1 << 20;  // components of array declarations and constant indices, added up
};

// Empty when text passes every cap; otherwise which cap it passes, as one
// line for the log: "a statement expands to more than 4096 tokens".
std::string CheckShaderSource(std::string_view text, const ShaderSourceCaps& caps = {});
