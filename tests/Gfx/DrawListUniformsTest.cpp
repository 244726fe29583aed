#include "Gfx/DrawListUniforms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(DrawListUniforms, EqualTextsShareAnIdThroughTheTableGrowing)
{
    DrawListUniforms uniforms;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 200; ++i)  // several times the first table's size
        ids.push_back(uniforms.Intern(("name" + std::to_string(i)).c_str()));
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(uniforms.Intern(("name" + std::to_string(i)).c_str()), ids[i]) << i;

    // A prefix is another name; text past the 31st character is cut.
    EXPECT_NE(uniforms.Intern("name1"), uniforms.Intern("name"));
    const std::string longName(31, 'x');
    EXPECT_EQ(uniforms.Intern((longName + "y").c_str()), uniforms.Intern(longName.c_str()));
    EXPECT_EQ(uniforms.Intern((longName + "z").c_str()), uniforms.Intern(longName.c_str()));
}
