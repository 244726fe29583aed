#include "Core/NameHint.h"

#include <gtest/gtest.h>

TEST(NameHint, ClosestKnownName)
{
    const std::vector<std::string> known = {"gears", "glow", "parts\\gears.MRZ", "CamSide", "dungeon"};
    struct {
        const char* name;
        const char* closest;
    } cases[] = {
        {"gaers", "gears"},                           // two letters swapped
        {"Glow", "glow"},                             // letter case
        {"parts/gears.mrz", "parts\\gears.MRZ"},      // '/' for '\' and case
        {"CamSdie", "CamSide"},
        {"dungoen", "dungeon"},
        {"tunnel", ""},                               // nothing close
        {"gl", ""},                                   // too short to be a typo of "glow"
        {"gears", ""},                                // an exact name is no hint
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClosestName(c.name, known), c.closest) << c.name;
    EXPECT_EQ(DidYouMean("gaers", known), " (did you mean 'gears'?)");
    EXPECT_EQ(DidYouMean("tunnel", known), "");
}

// A demo's names can be megabytes long: the edit distance of two such would
// take hours and terabytes, so they get no hint.
TEST(NameHint, LongNamesGetNoHint)
{
    const std::string longName(kMaxHintedName, 'g');
    std::string typo = longName;
    typo[3] = 'x';
    EXPECT_EQ(ClosestName(typo, {longName}), longName);
    EXPECT_EQ(ClosestName(typo + "g", {longName + "g"}), "");
    const std::string huge(size_t(16) << 20, 'g');
    EXPECT_EQ(ClosestName(huge + "x", {huge, "gears"}), "");
    EXPECT_EQ(ClosestName("gaers", {huge, "gears"}), "gears");
}
