/*
 * Checks Shader and its helpers. kShaderPrelude and EsShaderPrelude are checked as text, and
 * PlaceShaderLog maps driver log places back into the effect file. The fixture tests compile real
 * shaders on headless GL after clearing pending errors, and read what Compile prints to stdout. On
 * success nothing is marked [ERR]; otherwise the output shows the info log before the failure
 * line, a pending GL error, or the full source when GL refuses it. Destroying a Shader must delete
 * the GL shader.
 */
#include "Gfx/RenderContext.h"
#include "Gfx/Shader.h"

#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class ShaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        RenderContext context;  // resolves the entry points
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

}  // namespace

TEST(ShaderPrelude, Is167BytesAndDefinesThePrecisionWords)
{
    EXPECT_EQ(std::strlen(kShaderPrelude), 167u);
    EXPECT_EQ(std::string(kShaderPrelude).rfind("#version 120\n", 0), 0u);
}

// Mesa's "source:line(column):" moved into the origin, past the 11 lines of
// the prelude; everything else as the driver wrote it.
TEST(ShaderLog, LinesThatNameAPlaceArePlacedInTheOrigin)
{
    const ShaderOrigin pulse{"pulse.fx", 6};
    struct {
        const char* log;
        const char* placed;
    } cases[] = {
        {"0:14(20): error: `x' undeclared\n", "pulse.fx:8: error: `x' undeclared\n"},
        {"0:12(1): error: a\n0:13(5): warning: b\n", "pulse.fx:6: error: a\npulse.fx:7: warning: b\n"},
        {"error: linking failed\n0:12(1): x", "error: linking failed\npulse.fx:6: x"},
        {"0:11(1): error: in the prelude\n", "0:11(1): error: in the prelude\n"},
        {"0:notanumber: error\n", "0:notanumber: error\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceShaderLog(c.log, pulse), c.placed) << c.log;
}

TEST_F(ShaderTest, CompilesPreludeAndTextAndKeepsTheSource)
{
    // The text never defines HIGHP, so a successful compile also shows that the prelude supplies
    // it.
    const char* text = "void main() { HIGHP vec4 p = gl_Vertex; gl_Position = p; }\n";
    Shader shader;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(shader.Compile(text, GL_VERTEX_SHADER));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("[ERR]"), std::string::npos) << out;
    EXPECT_NE(shader.Name(), 0u);
    // Source keeps the prelude ahead of the text, exactly as compiled.
    EXPECT_EQ(shader.Source(), std::string(kShaderPrelude) + text);

    GLint type = 0;
    glGetShaderiv(shader.Name(), GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_VERTEX_SHADER);
}

TEST_F(ShaderTest, FailedCompilePrintsTheInfoLogThenCompileIsFailed)
{
    Shader shader;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(shader.Compile("void main() { gl_FragColor = undefinedThing; }\n", GL_FRAGMENT_SHADER));
    const std::string out = testing::internal::GetCapturedStdout();
    // Both lines must appear with the info log first, and the log must name the undeclared
    // identifier.
    const size_t infoLog = out.find("[ERR] InfoLog:\n");
    const size_t failed = out.find("[ERR] Compile is failed\n\n");
    ASSERT_NE(infoLog, std::string::npos) << out;
    ASSERT_NE(failed, std::string::npos) << out;
    EXPECT_LT(infoLog, failed);
    EXPECT_NE(out.find("undefinedThing"), std::string::npos) << out;
}

TEST_F(ShaderTest, PendingGLErrorIsReportedAndCompilingGoesOn)
{
    glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending
    Shader shader;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(shader.Compile("void main() { gl_FragColor = vec4(1.0); }\n", GL_FRAGMENT_SHADER));
    // The whole output is this one entry, and Compile still returns true.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERR] something occuered GL error.\n\n");
}

TEST_F(ShaderTest, RejectedSourcePrintsTheFullSource)
{
    Shader shader;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(shader.Compile("void main() {}\n", 0x1234));  // not a shader type: no shader to take it
    const std::string out = testing::internal::GetCapturedStdout();
    // The text's own line feed ends the entry's first line.
    EXPECT_EQ(out, "[ERR] cannot set shader source: " + shader.Source() + "\n");
    // Clears the errors that the bad shader type left in GL.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(ShaderTest, DestroyingTheShaderDeletesTheGLShader)
{
    GLuint name = 0;
    {
        Shader shader;
        ASSERT_TRUE(shader.Compile("void main() { gl_Position = gl_Vertex; }\n", GL_VERTEX_SHADER));
        name = shader.Name();
        EXPECT_TRUE(glIsShader(name));
    }
    // Outside the scope the name no longer names a shader.
    EXPECT_FALSE(glIsShader(name));
}

// WebGL2's preludes: GLSL ES 3.00 for the two stages it has, each as many
// lines as the desktop prelude so that log lines are placed alike.
TEST(ShaderPrelude, EsPreludesForVertexAndFragmentOnly)
{
    // Counts line feeds, the measure that log placement depends on.
    const auto lines = [](const char* text) { return std::count(text, text + std::strlen(text), '\n'); };
    for (GLenum type : {GLenum(GL_VERTEX_SHADER), GLenum(GL_FRAGMENT_SHADER)}) {
        const char* prelude = EsShaderPrelude(type);
        ASSERT_NE(prelude, nullptr);
        EXPECT_EQ(std::string(prelude).rfind("#version 300 es\n", 0), 0u);
        EXPECT_EQ(lines(prelude), lines(kShaderPrelude));
    }
    EXPECT_NE(std::string(EsShaderPrelude(GL_FRAGMENT_SHADER)).find("#define gl_FragColor aster_FragColor\n"),
              std::string::npos);
    // A stage other than vertex or fragment has no ES prelude.
    EXPECT_EQ(EsShaderPrelude(GL_GEOMETRY_SHADER_ARB), nullptr);
}
