// Shader texts that would take the driver's compiler gigabytes or its whole
// stack are refused by the cap they pass; real effects pass every cap.
#include "Gfx/ShaderSourceCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Joins piece(0) through piece(count − 1); a count of 0 gives an empty string.
std::string Repeat(int count, const std::function<std::string(int)>& piece)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece(i);
    return text;
}

// Wraps an expression as the vec4 that a fragment main writes to gl_FragColor.
std::string Main(const std::string& expression)
{
    return "void main(void) { gl_FragColor = vec4(" + expression + "); }\n";
}

// Each #define doubles the one before: 2^levels tokens where the last is used.
std::string DefineDoubling(int levels)
{
    // For 3 levels, A1 is A0+A0, A2 is A1+A1 and A3 is A2+A2, so A3 expands to 8 u's and 15
    // tokens.
    return "#define A0 u\n" +
           Repeat(levels, [](int i) {
               return "#define A" + std::to_string(i + 1) + " A" + std::to_string(i) + "+A" + std::to_string(i) + "\n";
           }) +
           "uniform float u;\n" + Main("A" + std::to_string(levels));
}

// D(D(D(...))): each call doubles its argument.
std::string CallDoubling(int levels)
{
    // For 2 levels the expression is D(D(u)), four u's after expansion.
    return "#define D(x) (x+x)\nuniform float u;\n" + Main(Repeat(levels, [](int) { return "D("; }) + "u" +
                                                            std::string(size_t(levels), ')'));
}

// For 3, u0, u1 and u2 are declared one per line and summed as 0.0+u0+u1+u2.
std::string UniformSum(int count)
{
    return Repeat(count, [](int i) { return "uniform float u" + std::to_string(i) + ";\n"; }) +
           Main("0.0" + Repeat(count, [](int i) { return "+u" + std::to_string(i); }));
}

// Puts terms copies of +u in one statement: 20,000 give about 40,000 tokens, 1,000 about 2,000.
std::string OneUniformSum(int terms)
{
    return "uniform float u;\n" + Main("0.0" + Repeat(terms, [](int) { return "+u"; }));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Seventeen constants, each the product of `uses` of the one before.
std::string ConstantChain(int uses)
{
    // For 2 uses each line reads like const int C1 = C0*C0; and the last line sizes an array by
    // C16.
    return "const int C0 = 1;\n" + Repeat(16, [uses](int i) {
               const std::string before = "C" + std::to_string(i);
               return "const int C" + std::to_string(i + 1) + " = " + before +
                      Repeat(uses - 1, [&](int) { return "*" + before; }) + ";\n";
           }) +
           "float a[C16];\n";
}

}  // namespace

TEST(ShaderSourceCheck, AttacksStopAtTheCapTheyPass)
{
    // One use of DefineDoubling(10) is 1,024 u's and 1,023 pluses, 2,047 tokens, under the
    // per-statement 4,096; 200 of them make about 409,400, past 262,144 in all. 20,000 uniform
    // lines of about 22 bytes make some 440,000 bytes, and the size cap is the one expected. 1,100
    // arrays of 1,000 floats pass 1,048,576 elements only together.
    struct {
        const char* name;
        std::string text;
        const char* problem;  // the start of the refusal
    } cases[] = {
        {"40 doubling #defines", DefineDoubling(40), "a statement expands to more than 4096"},
        {"a 2,000-token #define in 200 statements",
         DefineDoubling(10) + Repeat(200, [](int) { return "float f() { return A10; }\n"; }),
         "the text expands to more than 262144 tokens"},
        {"40 nested doubling calls", CallDoubling(40), "a statement expands to more than 4096"},
        {"600 uniforms summed", UniformSum(600), "the text declares more than 512 uniforms"},
        {"20,000 uniforms summed", UniformSum(20000), "the text is larger than 262144 bytes"},
        {"one uniform summed 20,000 times", OneUniformSum(20000), "a statement expands to more than 4096"},
        {"uniforms in one declaration", "uniform float " + Repeat(600, [](int i) {
             return "u" + std::to_string(i) + ",";
         }) + "v;\n" + Main("1.0"),
         "the text declares more than 512 uniforms"},
        {"5 MB of text", std::string(5 << 20, ' '), "the text is larger than 262144 bytes"},
        {"10,000 lines", std::string(10000, '\n'), "the text has more than 8192 lines"},
        {"300 #defines", Repeat(300, [](int i) { return "#define N" + std::to_string(i) + " 1\n"; }),
         "the text has more than 256 #define lines"},
        {"a uniform array of 10^8", "uniform vec4 a[100000000];\n" + Main("a[1]"),
         "arrays hold more than 1048576 elements"},
        {"its size from a #define", "#define N 10000\n#define M (N*N)\nuniform vec4 a[M];\n" + Main("a[1]"),
         "arrays hold more than"},
        {"its size from a constant", "const int N = 2000;\nconst int M = N * N;\n" + Main("float(M)") +
         "float g[M];\n", "arrays hold more than"},
        {"many arrays", Repeat(1100, [](int i) { return "float a" + std::to_string(i) + "[1000];\n"; }),
         "arrays hold more than"},
        {"200 nested brackets", Main(std::string(200, '(') + "1.0" + std::string(200, ')')),
         "brackets nest more than 128 deep"},
    };
    // rfind at position 0 matches only at the start, so the refusal must begin with problem, and
    // an empty result never matches; a failure prints the refusal itself.
    for (const auto& c : cases)
        EXPECT_EQ(CheckShaderSource(c.text).rfind(c.problem, 0), 0u) << c.name << ": " << CheckShaderSource(c.text);
}

// What an array costs the driver: the scalar components it brings, its
// sizes multiplied through arrays of arrays and struct members, however
// the sizes are written. Each "big" text is refused, its "small" twin
// passes.
TEST(ShaderSourceCheck, ArraysCountTheComponentsTheyBring)
{
    // A mat4 counts 16 components, so 70,000 give 1,120,000, past 1,048,576, while 60,000 give
    // 960,000. The nested structs hold 100^4 = 10^8 vec4s, and the small twin holds 10^4. 1 << 27
    // is 134,217,728 and 4 >> 1 is 2. exp2(27.0) is 2^27, while the twin sized by v.x, no
    // constant, passes.
    struct {
        const char* name;
        std::string big, small;
    } cases[] = {
        {"nested struct arrays (10^8 vec4s in 80 bytes)",
         "struct A{vec4 a[100];};struct B{A b[100];};struct C{B c[100];};uniform C u[100];",
         "struct A{vec4 a[10];};struct B{A b[10];};struct C{B c[10];};uniform C u[10];"},
        {"an array of arrays", "uniform float a[2000][1000];", "uniform float a[100][100];"},
        {"sizes on the type", "float[200][100] a[100];", "float[10][10] a[10];"},
        {"vectors and matrices count their components", "uniform mat4 m[70000];", "uniform mat4 m[60000];"},
        {"a uniform block", "uniform Lights { vec4 v[1000]; } lights[1000];",
         "uniform Lights { vec4 v[100]; } lights[100];"},
        {"an anonymous struct", "struct { vec3 p[1000]; } s[1000];", "struct { vec3 p[100]; } s[100];"},
        {"a local struct array", "void main() { struct S { vec4 v[1000]; }; S s[1000]; }",
         "void main() { struct S { vec4 v[100]; }; S s[100]; }"},
        {"a parameter", "struct S { vec4 v[1000]; }; void f(in S s[1000]) {}",
         "struct S { vec4 v[100]; }; void f(in S s[100]) {}"},
        {"sizes from a macro's arguments", "#define ARRAY(n) float a[n][n]\nARRAY(2000);",
         "#define ARRAY(n) float a[n][n]\nARRAY(200);"},
        {"sizes from constants", "const int N = 2000;\nfloat a[N][N];", "const int N = 200;\nfloat a[N][N];"},
        {"a float made an int", "uniform float a[int(1e8)];", "uniform float a[int(1e3)];"},
        {"a shift", "uniform float a[1 << 27];", "uniform float a[4 >> 1];"},
        {"a function of constants", "uniform float a[int(exp2(27.0))];", "uniform float a[int(v.x)];"},
        {"a chain of constants", ConstantChain(200), ConstantChain(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The big text's whole result must be this message, with nothing appended.
        EXPECT_EQ(CheckShaderSource(c.big), "arrays hold more than 1048576 elements");
        // An empty string means the text passes.
        EXPECT_EQ(CheckShaderSource(c.small), "");
    }
}

TEST(ShaderSourceCheck, RealShadersPass)
{
    // SQR nested three deep expands to 8 a's. The third text redefines N after #undef and hides
    // open brackets in comments, the fourth names uniforms only in a comment, and the last shifts
    // an index into a small struct array. None of these may trip a cap.
    const char* texts[] = {
        "#define SQR(x) ((x)*(x))\nuniform float a;\n" "void main(void) { gl_FragColor = vec4(SQR(SQR(SQR(a)))); }",
        "#define A A A\nuniform float A;\n" "void main(void) { gl_FragColor = vec4(A); }",  // stops at itself
        "#define N 4\n#undef N\n#define N 8\n/* ((((( */ // (((((\nuniform vec4 c[N], d;\n" "void main() {}\n",
        "uniform sampler2D color_tex; // a comment with uniform a, b, c\nvoid main(void) {}\n",
        "const int N = 64;\nuniform mat4 bones[N];\nattribute float j;\n"
        "void main(void) { gl_Position = bones[int(j)] * bones[N - 1][3]; }\n",
        "struct Light { vec4 color; vec3 direction; float falloff[4]; };\nuniform Light lights[8];\n"
        "vec4 Lit(Light l[8], int i) { return l[i].color * l[i].falloff[i << 1]; }\n"
        "void main(void) { float a[4][4]; a[1][2] = 0.0; gl_FragColor = Lit(lights, 1) * a[1][2]; }\n",
    };
    for (const char* text : texts)
        EXPECT_EQ(CheckShaderSource(text), "") << text;
    // The sample demo's effects, Lua around the GLSL and all.
    const std::filesystem::path effects = ASTER_TEST_DATA "/../../demo/effects";
    // checked must end above 0, so an empty folder can't pass without a file being checked.
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(effects)) {
        EXPECT_EQ(CheckShaderSource(ReadFile(file.path())), "") << file.path();
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // These are the passing sizes of refused shapes: 1,000 terms are about 2,001 tokens and
    // DefineDoubling(10) is 2,047, both under 4,096.
    EXPECT_EQ(CheckShaderSource(OneUniformSum(1000)), "");
    EXPECT_EQ(CheckShaderSource(DefineDoubling(10)), "");
}
