#include "Resource/PatternCost.h"

#include <gtest/gtest.h>

TEST(PatternCost, CountsRepetitionsThatCanBacktrack)
{
    // A subject of 9 bytes: 10 start positions, and 10 per backtracking repetition.
    struct {
        const char* pattern;
        bool plain;
        double cost;
    } cases[] = {
        {"abc", false, 10 + 10},
        {"^abc", false, 1 + 10},
        {"a*b", false, 100 + 10},  // 10 starts times 10
        {"a*", false, 10 + 10},                   // nothing after it: no backtracking
        {"(a*)", false, 10 + 10},
        {"a*$", false, 100 + 10},                 // the end anchor can fail after it
        {"[a-z]+=", false, 100 + 10},             // the - inside a set is no repetition
        {"[]-]*x", false, 100 + 10},              // nor after a literal ] opening the set
        {"[^%]]?x", false, 100 + 10},
        {"%bxy.", false, 100 + 10},
        {"%f[%w]%w+", false, 10 + 10},
        {"(a)%1x", false, 100 + 10},
        {"%*x", false, 10 + 10},                  // an escaped * is a character
        {".-.-.-b", false, 10000 + 10},
        {"^(%w+)=(%w+)$", false, 100 + 10},
        {"abc", true, 10 * 4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PatternCost(9, c.pattern, c.plain), c.cost) << c.pattern;
}

TEST(PatternCost, CutPatternsAreNotReadPastTheirEnd)
{
    for (const char* pattern : {"[", "[^", "[%", "%", "%b", "%bx", "%f", "%f[", "a["})
        EXPECT_GT(PatternCost(4, pattern, false), 0) << pattern;
}
