// The replay order: (priority, program name, recording order).
#include "DrawListFixture.h"

#include <string>
#include <vector>

namespace {

// The program switches and tag values of the log, in order: "use N", "tag T".
std::vector<std::string> UsesAndTags(const std::vector<const Effect*>& effects)
{
    std::vector<std::string> trace;
    for (const std::string& call : GLCallLog()) {
        if (call.rfind("glUniform4f(", 0) == 0) {
            const size_t first = call.find(", ") + 2;
            trace.push_back("tag " + call.substr(first, call.find(',', first) - first));
        }
        for (size_t i = 0; i < effects.size(); ++i)
            if (call == "glUseProgram(" + std::to_string(effects[i]->Program()) + ")")
                trace.push_back("use " + std::to_string(i));
        if (call == "glUseProgram(0)")
            trace.push_back("use none");
    }
    return trace;
}

void RecordMesh(DrawList& list, Effect* effect, float tag)
{
    const float value[4] = {tag, 0, 0, 0};
    list.SetEffect(effect);
    list.SetVector("tag", value);
}

}  // namespace

TEST_F(DrawListTest, MeshesOfOneEffectRunTogetherInProgramOrder)
{
    auto [e1, e2] = LoadOrderedPair();
    DrawListSpies spies;
    RecordMesh(*list, e1, 1);
    RecordMesh(*list, e2, 2);
    RecordMesh(*list, e1, 3);
    list->Execute();
    const std::vector<std::string> expected = {"use 0", "tag 1", "tag 3", "use 1", "tag 2"};
    EXPECT_EQ(UsesAndTags({e1, e2}), expected);
}

TEST_F(DrawListTest, PrioritiesOrderEffectsAndUngroupedCommandsRunBeforePriorityZero)
{
    Effect* late = LoadEffect(1);
    Effect* normal = LoadEffect(0);
    Effect* early = LoadEffect(-1);
    DrawListSpies spies;
    const float none[4] = {9, 0, 0, 0};
    list->SetVector("tag", none);  // no effect yet: runs under whatever is current then
    RecordMesh(*list, late, 1);
    RecordMesh(*list, normal, 2);
    RecordMesh(*list, early, 3);
    list->SetEffect(nullptr);  // as the frame execution does after the scene walk
    list->Execute();
    const std::vector<std::string> expected = {"use 2", "tag 3", "tag 9", "use none",
                                               "use 1", "tag 2", "use 0", "tag 1"};
    EXPECT_EQ(UsesAndTags({late, normal, early}), expected);
}

TEST_F(DrawListTest, RecordingStartsAfreshAfterExecute)
{
    auto [e1, e2] = LoadOrderedPair();
    RecordMesh(*list, e2, 1);
    list->Execute();
    EXPECT_EQ(list->CommandCount(), 0);

    // The previous frame's effects are forgotten: e2 is applied again, and
    // the vector recorded before any SetEffect belongs to no effect.
    DrawListSpies spies;
    const float value[4] = {5, 0, 0, 0};
    list->SetVector("tag", value);
    RecordMesh(*list, e2, 2);
    list->Execute();
    const std::vector<std::string> expected = {"use 1", "tag 2"};
    EXPECT_EQ(UsesAndTags({e1, e2}), expected);
}
