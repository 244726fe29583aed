/*
 * Checks how Effect builds and uses a GL program. A fresh effect has no program, and Link attaches
 * two or three compiled stages. A failed link keeps its program and prints the info log before the
 * link error. Apply and Restore switch programs and leave the default render state, and the
 * release policy decides whether the program outlives the effect. Each test gets its own
 * RenderContext on the headless context, and AttachedStageTypes reads back which stage kinds a
 * program holds.
 */
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

const char* kVertex = "void main() { gl_Position = gl_Vertex; }\n";
const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
const char* kGeometry = "void main() { gl_Position = vec4(0.0); EmitVertex(); EndPrimitive(); }\n";

class EffectLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
    }

    // Four slots cover the at most three stages these tests attach, and a set makes the comparison
    // ignore attach order.
    std::set<GLint> AttachedStageTypes(GLuint program)
    {
        GLuint shaders[4] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program, 4, &count, shaders);
        std::set<GLint> types;
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0;
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            types.insert(type);
        }
        return types;
    }

    std::unique_ptr<RenderContext> context;
};

}  // namespace

// Nothing has been linked yet, so Program is 0 and the effect is not in use before any Apply.
TEST_F(EffectLinkTest, ConstructedEffectHasNoProgram)
{
    Effect effect(*context);
    EXPECT_EQ(effect.Program(), 0u);
    EXPECT_EQ(effect.Priority(), 0);
    EXPECT_FALSE(effect.InUse());
}

TEST_F(EffectLinkTest, LinksTwoStages)
{
    Shader vertex, fragment;
    ASSERT_TRUE(vertex.Compile(kVertex, GL_VERTEX_SHADER));
    ASSERT_TRUE(fragment.Compile(kFragment, GL_FRAGMENT_SHADER));
    Effect effect(*context);
    ASSERT_TRUE(effect.Link(vertex, fragment));
    EXPECT_TRUE(glIsProgram(effect.Program()));
    EXPECT_EQ(AttachedStageTypes(effect.Program()), (std::set<GLint>{GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}));
}

TEST_F(EffectLinkTest, LinksThreeStagesWithGeometry)
{
    Shader vertex, fragment, geometry;
    ASSERT_TRUE(vertex.Compile(kVertex, GL_VERTEX_SHADER));
    ASSERT_TRUE(fragment.Compile(kFragment, GL_FRAGMENT_SHADER));
    ASSERT_TRUE(geometry.Compile(kGeometry, GL_GEOMETRY_SHADER_ARB));
    Effect effect(*context);
    ASSERT_TRUE(effect.Link(vertex, fragment, geometry));
    EXPECT_EQ(AttachedStageTypes(effect.Program()),
              (std::set<GLint>{GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER_ARB}));
}

// helper is declared but never defined, so the fragment stage compiles and only the link fails.
TEST_F(EffectLinkTest, FailedLinkKeepsTheProgramAndSaysLinkError)
{
    Shader vertex, fragment;
    ASSERT_TRUE(vertex.Compile(kVertex, GL_VERTEX_SHADER));
    ASSERT_TRUE(fragment.Compile("void helper();\nvoid main() { helper(); gl_FragColor = vec4(1.0); }\n",
                                 GL_FRAGMENT_SHADER));
    Effect effect(*context);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(effect.Link(vertex, fragment));
    const std::string out = testing::internal::GetCapturedStdout();
    // The program of a failed link is kept, not deleted, so Program stays nonzero.
    EXPECT_NE(effect.Program(), 0u);
    const size_t infoLog = out.find("[ERR] InfoLog:\n");
    const size_t linkError = out.find("[ERR] Link error.\n\n");
    ASSERT_NE(infoLog, std::string::npos) << out;
    ASSERT_NE(linkError, std::string::npos) << out;
    EXPECT_LT(infoLog, linkError);
}

// previous is made current and the state is scrambled first. Restore must then return to that
// program, while the state shows the defaults Apply set: depth test and culling on, blend off,
// back faces culled, counter-clockwise front faces and depth writes on.
TEST_F(EffectLinkTest, ApplyThenRestoreWithTheDefaultState)
{
    Shader vertex, fragment;
    ASSERT_TRUE(vertex.Compile(kVertex, GL_VERTEX_SHADER));
    ASSERT_TRUE(fragment.Compile(kFragment, GL_FRAGMENT_SHADER));
    Effect previous(*context), effect(*context);
    ASSERT_TRUE(previous.Link(vertex, fragment));
    ASSERT_TRUE(effect.Link(vertex, fragment));

    glUseProgram(previous.Program());
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    effect.Apply();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(effect.Program()));
    EXPECT_TRUE(effect.InUse());

    effect.Restore();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(previous.Program()));
    EXPECT_FALSE(effect.InUse());
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint cullMode = 0, frontFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_EQ(cullMode, GL_BACK);
    EXPECT_EQ(frontFace, GL_CCW);
    // Leaves no program current for later tests.
    glUseProgram(0);
}

// Programs outlive their effects, except while live development replaces
// effects at every save.
TEST_F(EffectLinkTest, ReleasedEffectDeletesItsProgramOnlyWhenAsked)
{
    Shader vertex, fragment;
    ASSERT_TRUE(vertex.Compile(kVertex, GL_VERTEX_SHADER));
    ASSERT_TRUE(fragment.Compile(kFragment, GL_FRAGMENT_SHADER));
    // The inner scope destroys the effect before glIsProgram looks at the name it left behind.
    for (bool deleting : {false, true}) {
        SCOPED_TRACE(deleting);
        GLuint program = 0;
        {
            Effect effect(*context, deleting ? EffectPrograms::DeletedWithEffect : EffectPrograms::KeptByContext);
            ASSERT_TRUE(effect.Link(vertex, fragment));
            program = effect.Program();
        }
        EXPECT_EQ(glIsProgram(program), deleting ? GL_FALSE : GL_TRUE);
    }
}
