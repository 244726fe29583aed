// The records of the demo description: constant texts and process spans.
#include "Demo/DemoParam.h"
#include "Demo/ProcessEntry.h"

#include <gtest/gtest.h>

TEST(DemoParam, ConstantTexts)
{
    struct Case {
        const char* text;
        Vector4 value;
    } cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2,,3,4,5", {1, 2, 3, 4}},  // empty piece dropped, fifth ignored
        {",,0.5,,", {0.5f, 0, 0, 0}},
        {"  1.5, -2", {1.5f, -2, 0, 0}},  // leading blanks, missing components 0
        {"abc,2,1e2x,.25", {0, 2, 100, 0.25f}},  // no number gives 0; longest prefix
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector4 v = ParseConstant(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(v.x, c.value.x);
        EXPECT_FLOAT_EQ(v.y, c.value.y);
        EXPECT_FLOAT_EQ(v.z, c.value.z);
        EXPECT_FLOAT_EQ(v.w, c.value.w);
    }
}

TEST(ProcessEntry, ActivityAndSceneTime)
{
    Aster::Scene* someScene = reinterpret_cast<Aster::Scene*>(8);  // only compared with null
    struct Case {
        double sceneStart, sceneEnd, demoStart, demoEnd, t;
        bool active;
        double sceneTime;
    } cases[] = {
        {10, 0, 0, 5, 2, true, 6},  // backwards
        {0, 4, 2, 4, 3, true, 2},
        {3, 3, 1, 2, 1.5, true, 3},  // frozen
        {0, 1, 2, 5, 5, false, 0},   // the end is outside
        {0, 1, 2, 5, 1.999, false, 0},
        {0, 1, 2, 2, 2, false, 0},  // an empty span is never active
    };
    for (const Case& c : cases) {
        ProcessEntry p;
        p.scene = someScene;
        p.sceneStart = c.sceneStart;
        p.sceneEnd = c.sceneEnd;
        p.demoStart = c.demoStart;
        p.demoEnd = c.demoEnd;
        SCOPED_TRACE(c.t);
        EXPECT_EQ(p.IsActive(c.t), c.active);
        if (c.active) {
            EXPECT_DOUBLE_EQ(p.SceneTime(c.t), c.sceneTime);
        }
    }
    ProcessEntry sceneless;
    sceneless.demoEnd = 10;
    EXPECT_FALSE(sceneless.IsActive(1));
}
