// The executors: which GL calls each command makes, and which it skips.
#include "DrawListFixture.h"

#include "Gfx/IndexBuffer.h"
#include "Gfx/Texture.h"
#include "Gfx/VertexBuffer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One attribute named pos in slot 0, made of two floats; the 8-byte stride is those two 4-byte
// floats, and three vertices are declared. The replay tests expect these numbers back in
// glVertexAttribPointer.
VertexLayout PositionLayout()
{
    VertexLayout layout;
    layout.attributes[0] = {"pos", GL_FLOAT, false, 2};
    layout.stride = 8;
    layout.vertexCount = 3;
    return layout;
}

// Starts at -1 so that a query which writes nothing stands apart from a real binding of 0.
GLint Integer(GLenum query)
{
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

}  // namespace

// Trace: under e1, tex with a gets a bind, a lookup and a sampler; other with a, already bound,
// adds nothing; tex with b binds and sets a sampler from the cached location. After the switch to
// e2, tex with b is bound and set again after a lookup in e2's program, and the null texture sets
// the fourth sampler.
TEST_F(DrawListTest, TextureCommandsSkipTheTextureInForceUntilTheEffectChanges)
{
    auto [e1, e2] = LoadOrderedPair();
    Texture a(*context, 4, 4), b(*context, 4, 4);
    DrawListSpies spies;
    list->SetEffect(e1);
    list->SetTexture("tex", &a);
    list->SetTexture("other", &a);  // same texture: nothing, not even the sampler
    list->SetTexture("tex", &b);
    list->SetEffect(e2);
    list->SetTexture("tex", &b);  // new effect: bound and set again
    list->SetTexture("tex", nullptr);
    list->Execute();

    // Four samplers set, the name looked up once per program.
    const std::string p1 = std::to_string(e1->Program()), p2 = std::to_string(e2->Program());
    // The expected order relies on e1's commands replaying before e2's.
    const std::vector<std::string> expected = {"glGetUniformLocation(" + p1 + ", \"tex\")",
                                               "glGetUniformLocation(" + p2 + ", \"tex\")"};
    EXPECT_EQ(GLCallsStartingWith("glGetUniformLocation"), expected);
    EXPECT_EQ(GLCallsStartingWith("glUniform1i").size(), 4u);
    // A binding of 0 shows that the null texture was bound, not skipped as already in force.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);  // the null texture came last
}

// With no effect set, the texture still reaches the binding point, while the log shows no lookup
// and no sampler call.
TEST_F(DrawListTest, TextureWithoutProgramIsBoundButSetsNoSampler)
{
    Texture a(*context, 4, 4);
    DrawListSpies spies;
    list->SetTexture("tex", &a);
    list->Execute();
    EXPECT_TRUE(GLCallLog().empty());
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(a.Name()));
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The unbind of the current buffer is skipped, so the second BindVertexBuffer finds the buffer
// still in force and adds no bind, enable or pointer call.
TEST_F(DrawListTest, UnbindingTheCurrentBufferKeepsItForTheNextBind)
{
    Effect* effect = LoadEffect(0);
    VertexBuffer buffer(*context, effect, PositionLayout(), nullptr);
    list->SetEffect(effect);
    list->BindVertexBuffer(&buffer);
    list->DrawArrays(GL_TRIANGLES, 0);
    list->UnbindVertexBuffer(&buffer);
    // Read before the second mesh is recorded, so the first mesh can be pinned at four commands:
    // effect, bind, draw and unbind.
    const size_t firstMesh = list->CommandCount();
    list->BindVertexBuffer(&buffer);
    list->DrawArrays(GL_TRIANGLES, 0);
    list->UnbindVertexBuffer(&buffer);

    DrawListSpies spies;
    list->Execute();
    // The effect switch and the first mesh's bind; the second mesh costs nothing.
    EXPECT_EQ(GLCallsStartingWith("glBindBufferARB").size(), 1u);
    EXPECT_EQ(GLCallsStartingWith("glEnableVertexAttribArray").size(), 1u);
    EXPECT_EQ(GLCallsStartingWith("glDisableVertexAttribArray").size(), 8u);
    EXPECT_EQ(firstMesh, 4u);
    // The last unbind is skipped as well, so the buffer stays bound after replay.
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING_ARB), static_cast<GLint>(buffer.BufferName()));

    buffer.Unbind();
    effect->Restore();
}

TEST_F(DrawListTest, BufferSharedByTwoEffectsIsSetUpAgainForTheSecond)
{
    auto [e1, e2] = LoadOrderedPair();
    VertexBuffer buffer(*context, e1, PositionLayout(), nullptr);
    for (Effect* effect : {e1, e2}) {
        list->SetEffect(effect);
        list->BindVertexBuffer(&buffer);
        list->DrawArrays(GL_TRIANGLES, 0);
        list->UnbindVertexBuffer(&buffer);
    }
    DrawListSpies spies;
    list->Execute();

    // The effect change disables every array, so the second bind must enable
    // the buffer's arrays again, with locations found in the second program.
    std::vector<std::string> afterSecondEffect;
    // Use(e2) is compared with log entries, so the slice starts at the call that switches to e2's
    // program.
    const auto second = std::find(GLCallLog().begin(), GLCallLog().end(), Use(e2));
    ASSERT_NE(second, GLCallLog().end());
    // Disable calls are dropped so that the expected list does not depend on how many arrays the
    // switch disables.
    for (auto call = second; call != GLCallLog().end(); ++call)
        if (call->find("Disable") == std::string::npos)
            afterSecondEffect.push_back(*call);
    // This lookup runs after the log was copied into afterSecondEffect, so it stays out of the
    // compared list.
    const std::string location = std::to_string(glGetAttribLocation(e2->Program(), "pos"));
    const std::string name = std::to_string(buffer.BufferName());
    // The pointer call carries PositionLayout's 2 components and 8-byte stride, at the location
    // that e2's program reports for pos.
    const std::vector<std::string> expected = {
        Use(e2),
        "glGetAttribLocation(" + std::to_string(e2->Program()) + ", \"pos\")",
        "glBindBufferARB(34962, " + name + ")",
        "glEnableVertexAttribArray(" + location + ")",
        "glVertexAttribPointer(" + location + ", 2, 5126, 0, 8, 0)",
    };
    EXPECT_EQ(afterSecondEffect, expected);
    buffer.Unbind();
    e2->Restore();
}

// Unbinding the current buffer keeps it bound, so the next bind of first is skipped. Unbinding
// second, which is not current, does unbind, so the last bind must bind first again. The result is
// three binds: first, then 0, then first.
TEST_F(DrawListTest, IndexBufferBindsAreSkippedWhileInForce)
{
    Effect* effect = LoadEffect(0);
    IndexBuffer first(*context, GL_UNSIGNED_SHORT, 3, nullptr), second(*context, GL_UNSIGNED_SHORT, 3, nullptr);
    list->SetEffect(effect);
    list->BindIndexBuffer(&first);
    list->UnbindIndexBuffer(&first);  // current: stays bound
    list->BindIndexBuffer(&first);    // in force: nothing
    list->UnbindIndexBuffer(&second);  // not current: unbinds
    list->BindIndexBuffer(&first);
    DrawListSpies spies;
    list->Execute();
    const std::string name = std::to_string(first.BufferName());
    const std::vector<std::string> expected = {"glBindBufferARB(34963, " + name + ")", "glBindBufferARB(34963, 0)",
                                               "glBindBufferARB(34963, " + name + ")"};
    EXPECT_EQ(GLCallsStartingWith("glBindBufferARB"), expected);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    effect->Restore();
}

// Trace: both uniforms set before SetEffect are dropped, and tag is looked up and set. missing is
// looked up once; its vector is skipped on -1, while its matrix goes to GL with -1. The long name
// is cut to its first 31 characters, finds nothing, and is also passed as -1. The expected 1 and 7
// show that values were copied when recorded.
TEST_F(DrawListTest, UniformsNeedAProgramAndVectorsNeedAFoundName)
{
    Effect* effect = LoadEffect(0);
    float vector[4] = {1, 2, 3, 4};
    float matrix[16] = {7};
    list->SetVector("tag", vector);  // no current program yet: nothing
    list->SetMatrix("world", matrix);
    list->SetEffect(effect);
    list->SetVector("tag", vector);
    list->SetVector("missing", vector);  // skipped
    list->SetMatrix("missing", matrix);  // passed to GL as -1
    list->SetMatrix("world_and_a_name_longer_than_31_characters", matrix);
    vector[0] = 9;  // the list copied the values when recording
    matrix[0] = 9;
    const std::string p = std::to_string(effect->Program());
    // Queried before spying starts, so this lookup does not enter the log.
    const std::string tag = std::to_string(glGetUniformLocation(effect->Program(), "tag"));
    DrawListSpies spies;
    list->Execute();

    const std::vector<std::string> expected = {
        Use(effect),
        "glGetUniformLocation(" + p + ", \"tag\")",
        "glUniform4f(" + tag + ", 1, 2, 3, 4)",
        "glGetUniformLocation(" + p + ", \"missing\")",  // once for the vector and the matrix
        "glUniformMatrix4fv(-1, 1, 0, &7)",
        "glGetUniformLocation(" + p + ", \"world_and_a_name_longer_than_31\")",
        "glUniformMatrix4fv(-1, 1, 0, &7)",
    };
    std::vector<std::string> calls = GLCallLog();
    // Disable calls from the effect switch are removed, because their count is not what this test
    // checks.
    std::erase_if(calls, [](const std::string& call) { return call.find("Disable") != std::string::npos; });
    EXPECT_EQ(calls, expected);
    effect->Restore();
}

TEST_F(DrawListTest, EachNameIsLookedUpOncePerProgramInAFrame)
{
    auto [e1, e2] = LoadOrderedPair();
    const float matrix[16] = {1};
    DrawListSpies spies;
    for (int frame = 0; frame < 2; ++frame) {
        for (Effect* effect : {e1, e2, e1}) {
            list->SetEffect(effect);
            list->SetMatrix("world", matrix);
            list->SetMatrix("world", matrix);
        }
        list->Execute();
    }
    // Replay runs e1's four matrices, then e2's two; the next frame looks
    // the names up afresh, as it would after a program is linked again.
    const std::string world1 = "glGetUniformLocation(" + std::to_string(e1->Program()) + ", \"world\")";
    const std::string world2 = "glGetUniformLocation(" + std::to_string(e2->Program()) + ", \"world\")";
    const std::vector<std::string> expected = {world1, world2, world1, world2};
    EXPECT_EQ(GLCallsStartingWith("glGetUniformLocation"), expected);
    // Three effect switches times two matrices times two frames make 12: the cache saves lookups,
    // never uniform calls.
    EXPECT_EQ(GLCallsStartingWith("glUniformMatrix4fv").size(), 12u);
    // Only e2 is restored, because it is the program that replay leaves in use last.
    e2->Restore();
}

// The first Execute empties the list. The second then has nothing to replay and must not reset any
// binding the first one left.
TEST_F(DrawListTest, EmptyExecuteLeavesGLAlone)
{
    Effect* effect = LoadEffect(0);
    VertexBuffer buffer(*context, effect, PositionLayout(), nullptr);
    Texture texture(*context, 4, 4);
    list->SetEffect(effect);
    list->BindVertexBuffer(&buffer);
    list->SetTexture("tex", &texture);
    list->Execute();  // leaves program, buffer and texture bound

    DrawListSpies spies;
    list->Execute();
    EXPECT_TRUE(GLCallLog().empty());
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(effect->Program()));
    EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING_ARB), static_cast<GLint>(buffer.BufferName()));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.Name()));

    buffer.Unbind();
    effect->Restore();
    glBindTexture(GL_TEXTURE_2D, 0);
}

// No effect is set, so the matrices make no GL calls and only the pool's bookkeeping is checked.
// kBlockSize plus 100 payloads fill one block and spill 100 into a second.
TEST_F(DrawListTest, PoolGrowsPastOneBlockAndIsReusedNextFrame)
{
    const float value[16] = {};
    const int payloads = PayloadPool::kBlockSize + 100;  // matrices: the largest payloads
    // After Execute resets Used and the command count to zero, the second frame refills to the
    // same two blocks, not four.
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < payloads; ++i)
            list->SetMatrix("world", value);
        EXPECT_EQ(list->Pool().Used(), payloads);
        EXPECT_EQ(list->Pool().BlockCount(), 2);
        list->Execute();
        EXPECT_EQ(list->Pool().Used(), 0);
        EXPECT_EQ(list->CommandCount(), 0);
    }
}
