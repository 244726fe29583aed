/*
 * Tests Effect::Load, which reads an effect script, compiles the stage texts it names, links them,
 * and takes render keys that Apply later sets. The key table fixes which values each key accepts.
 * Further tests cover a script syntax error, a failing stage, how compile messages are placed in
 * the effect file, and size caps checked before the driver compiles. They also cover an optional
 * geometry stage and a real draw with a loaded effect. SetJunkState scrambles the render state
 * before each Apply so that any key left unwritten shows up.
 */
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"

#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// The fragment stage writes opaque green, which LoadedEffectDraws reads back; tint is declared but
// unused.
const std::string kStages =
    "VertexShader = [[\nvoid main() { gl_Position = gl_Vertex; }\n]]\n"
    "FragmentShader = [[\nuniform HIGHP vec4 tint;\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n]]\n";

class EffectLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        context = std::make_unique<RenderContext>();
    }

    // A state that no effect case sets as a whole, so a missed write shows.
    static void SetJunkState()
    {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_CONSTANT_COLOR, GL_CONSTANT_COLOR);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glFrontFace(GL_CW);
        glDepthMask(GL_FALSE);
    }

    static GLint GetInt(GLenum what)
    {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return value;
    }

    std::unique_ptr<RenderContext> context;
};

}  // namespace

// Rules the table fixes: key names are case-sensitive, so lowercase keys change nothing. Boolean
// keys take only true or false, so DepthTest = 0 and DepthMask = 'false' keep their defaults.
// CullMode and FrontFace take names in capitals only, with ALL giving GL_FRONT_AND_BACK. Priority
// truncates toward zero, 2.9 to 2 and -2.9 to -2, reads ' -3 ' despite the spaces, and gives 0 for
// a boolean or a word.
TEST_F(EffectLoadTest, KeysAreReadByTheirRulesAndApplied)
{
    struct {
        const char* keys;
        int32_t priority;
        bool depthTest;
        bool blend;
        GLenum blendSrc, blendDst;  // checked when blend is on
        bool cullFace;
        GLenum cullMode, frontFace;  // checked when culling is on
        bool depthMask;
    } cases[] = {
        {"", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"DepthTest = 0", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"DepthTest = false", 0, false, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Blend = true", 0, true, true, GL_ONE, GL_ZERO, true, GL_BACK, GL_CCW, true},
        {"Blend = 1", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Blend = true BlendSrc = 'src_alpha' BlendDst = 'src_alpha'", 0, true, true, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA, true, GL_BACK, GL_CCW, true},
        {"Blend = true BlendSrc = 'DST_COLOR' BlendDst = 'ONE_MINUS_CONSTANT_ALPHA'", 0, true, true, GL_DST_COLOR,
         GL_ONE_MINUS_CONSTANT_ALPHA, true, GL_BACK, GL_CCW, true},
        {"Blend = true BlendSrc = 1 BlendDst = {}", 0, true, true, GL_SRC_ALPHA, GL_ZERO, true, GL_BACK, GL_CCW,
         true},
        {"CullMode = 'ALL' FrontFace = 'CW'", 0, true, false, 0, 0, true, GL_FRONT_AND_BACK, GL_CW, true},
        {"CullMode = 'front' FrontFace = 'cw'", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"CullMode = 'FRONT' CullFace = false", 0, true, false, 0, 0, false, 0, 0, true},
        {"DepthMask = false", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, false},
        {"DepthMask = 'false'", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Priority = 2.9", 2, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Priority = -2.9", -2, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Priority = ' -3 '", -3, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Priority = true", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"Priority = 'high'", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
        {"depthtest = false blend = true", 0, true, false, 0, 0, true, GL_BACK, GL_CCW, true},
    };
    // previous stays loaded so that every case can check that Restore returns to its program.
    Effect previous(*context);
    ASSERT_TRUE(previous.Load(kStages.c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Effect effect(*context);
        // The case's keys follow the stage keys, so the empty row gives the defaults.
        ASSERT_TRUE(effect.Load((kStages + c.keys).c_str()));
        EXPECT_EQ(effect.Priority(), c.priority);

        glUseProgram(previous.Program());
        // Scrambled before every Apply, so a value left over from the previous case cannot pass
        // for one that Apply wrote.
        SetJunkState();
        effect.Apply();
        EXPECT_EQ(GetInt(GL_CURRENT_PROGRAM), static_cast<GLint>(effect.Program()));
        effect.Restore();
        EXPECT_EQ(GetInt(GL_CURRENT_PROGRAM), static_cast<GLint>(previous.Program()));

        // Restore leaves the render state as Apply set it.
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depthTest);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend);
        // Rows with blend off hold 0 for the factors, which are not compared; the same holds for
        // cull mode and front face below.
        if (c.blend) {
            EXPECT_EQ(GetInt(GL_BLEND_SRC), static_cast<GLint>(c.blendSrc));
            EXPECT_EQ(GetInt(GL_BLEND_DST), static_cast<GLint>(c.blendDst));
        }
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cullFace);
        if (c.cullFace) {
            EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), static_cast<GLint>(c.cullMode));
            EXPECT_EQ(GetInt(GL_FRONT_FACE), static_cast<GLint>(c.frontFace));
        }
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask == GL_TRUE, c.depthMask);
    }
    glUseProgram(0);
}

// The Priority line before the error is not applied. A script that fails to parse leaves priority
// 0 and makes no program, and the output starts with the script error.
TEST_F(EffectLoadTest, SyntaxErrorFailsWithTheScriptErrorAndNoProgram)
{
    Effect effect(*context);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(effect.Load((kStages + "Priority = 5\nBlend = = true").c_str()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("ERROR: ", 0), 0u) << out;
    EXPECT_EQ(effect.Program(), 0u);
    EXPECT_EQ(effect.Priority(), 0);
}

// A stage that fails to compile does not stop Load: a program is still made and linked, so the
// compile message comes first and the link error after it.
TEST_F(EffectLoadTest, FailedStageShowsUpAsAFailedLink)
{
    Effect effect(*context);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(effect.Load("VertexShader = 'void main() { gl_Position = gl_Vertex; }'\n"
                             "FragmentShader = 'void main() { gl_FragColor = undefinedColour; }'"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(effect.Program(), 0u);
    const size_t compile = out.find("[ERR] Compile is failed");
    const size_t link = out.find("[ERR] Link error.");
    ASSERT_NE(compile, std::string::npos) << out;
    ASSERT_NE(link, std::string::npos) << out;
    EXPECT_LT(compile, link);
}

// The prelude's lines do not count: a message names the effect file and the
// line in it, or, for a stage text that is not written in the file as it
// is, the file, the key and the line in that text.
TEST_F(EffectLoadTest, CompileErrorsNameTheFileAndTheLineInIt)
{
    const std::string written = "-- pulse: a tint\n"                       // line 1
                                "VertexShader = [[\n"
                                "void main() { gl_Position = gl_Vertex; }\n"
                                "]]\n"
                                "FragmentShader = [[\n"                    // line 5; Lua drops its line break
                                "uniform vec4 tint;\n"
                                "void main() {\n"
                                "  gl_FragColor = tint * missing;\n"       // line 8
                                "}\n"
                                "]]\n";
    const std::string built = "VertexShader = [[void main() { gl_Position = gl_Vertex; }]]\n"
                              "FragmentShader = 'void main() {' .. '\\n  gl_FragColor = missing; }'\n";
    struct {
        const std::string& text;
        const char* placed;
    } cases[] = {
        {written, "[ERR] InfoLog:\npulse.fx:8: error: `missing' undeclared"},
        {built, "[ERR] InfoLog:\npulse.fx:FragmentShader:2: error: `missing' undeclared"},
    };
    for (const auto& c : cases) {
        Effect effect(*context);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(effect.Load(c.text.c_str(), "pulse.fx"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.placed), std::string::npos) << out;
        EXPECT_EQ(out.find("0:"), std::string::npos) << "no line left as the driver counts it\n" << out;
    }
}

// The driver's compiler would overflow its stack on the sum (SIGSEGV), and
// spend minutes on the 10^8 vec4s of nested struct arrays.
TEST_F(EffectLoadTest, StagePastACapFailsWithOneLineBeforeTheDriverSeesIt)
{
    // Each +u adds two tokens, so 20000 of them make about 40000 tokens in one statement, far past
    // the cap of 4096.
    std::string sum = "0.0";
    for (int i = 0; i < 20000; ++i)
        sum += "+u";
    // The second case nests four arrays of 100, giving 100 × 100 × 100 × 100 = 10^8 elements
    // against the cap of 1048576.
    struct {
        std::string fragment;
        const char* line;
    } cases[] = {
        {"uniform float u; void main() { gl_FragColor = vec4(" + sum + "); }",
         "a statement expands to more than 4096 tokens"},
        {"struct A { vec4 a[100]; }; struct B { A b[100]; }; struct C { B c[100]; }; uniform C u[100];"
         " void main() { gl_FragColor = u[1].c[2].b[3].a[4]; }",
         "arrays hold more than 1048576 elements"},
    };
    for (const auto& c : cases) {
        Effect effect(*context);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(effect.Load(("VertexShader = 'void main() { gl_Position = gl_Vertex; }'\n"
                                  "FragmentShader = '" + c.fragment + "'").c_str()));
        const std::string out = testing::internal::GetCapturedStdout();
        // The whole output must be this one line, so no driver message appears, and Program stays
        // 0 because the stage is refused before a program is made.
        EXPECT_EQ(out, std::string("[ERR] Effect refused: its fragment shader passes a cap: ") + c.line + "\n\n");
        EXPECT_EQ(effect.Program(), 0u);
    }
}

// Attached shader kinds are read back as in EffectLinkTest; the geometry key adds the third stage,
// and without it two remain.
TEST_F(EffectLoadTest, GeometryShaderMakesAThreeStageProgram)
{
    const std::string geometry =
        "GeometryShader = 'void main() { gl_Position = vec4(0.0); EmitVertex(); EndPrimitive(); }'";
    for (bool withGeometry : {false, true}) {
        Effect effect(*context);
        ASSERT_TRUE(effect.Load((kStages + (withGeometry ? geometry : "")).c_str()));
        GLuint shaders[4] = {};
        GLsizei count = 0;
        glGetAttachedShaders(effect.Program(), 4, &count, shaders);
        std::set<GLint> types;
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0;
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            types.insert(type);
        }
        std::set<GLint> expected = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        if (withGeometry)
            expected.insert(GL_GEOMETRY_SHADER_ARB);
        EXPECT_EQ(types, expected);
    }
}

// The vertex stage passes gl_Vertex through, so the quad from -1 to 1 covers the screen. Depth
// test and culling are off so that neither can drop the quad, and the centre pixel turns from the
// red clear colour to green.
TEST_F(EffectLoadTest, LoadedEffectDraws)
{
    Effect effect(*context);
    ASSERT_TRUE(effect.Load((kStages + "DepthTest = false CullFace = false").c_str()));
    glViewport(0, 0, kHeadlessWidth, kHeadlessHeight);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effect.Apply();
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    effect.Restore();
    EXPECT_EQ(ReadPixelRGBA(kHeadlessWidth / 2, kHeadlessHeight / 2), (std::vector<uint8_t>{0, 255, 0, 255}));
}
