#include "Gfx/ShaderSourceCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <span>
#include <vector>

namespace {

struct Token {
    std::string_view text;
    bool identifier;
};

// One line of the text with its comments dropped; a line ending in a
// backslash is joined with the next.
struct Line {
    bool directive = false;  // starts with '#', which is not a token
    std::vector<Token> tokens;
};

bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// The end of the comment starting at i, or i when none starts there.
size_t SkipComment(std::string_view text, size_t i)
{
    if (text.substr(i, 2) == "//")
        return std::min(text.find('\n', i), text.size());
    if (text.substr(i, 2) == "/*") {
        const size_t end = text.find("*/", i + 2);
        return end == std::string_view::npos ? text.size() : end + 2;
    }
    return i;
}

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines(1);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (const size_t end = SkipComment(text, i); end != i) {
            i = end;
        } else if (c == '\n') {
            lines.emplace_back();
            ++i;
        } else if (c == '\\' && text.substr(i + 1, 1) == "\n") {
            i += 2;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' && lines.back().tokens.empty() && !lines.back().directive) {
            lines.back().directive = true;
            ++i;
        } else {
            const size_t start = i++;
            if (IsWordPart(c))  // identifiers and numbers; dots join "1.5" and "a.xyz" alike
                while (i < text.size() && IsWordPart(text[i]))
                    ++i;
            lines.back().tokens.push_back({text.substr(start, i - start), IsIdentifierStart(c)});
        }
    }
    return lines;
}

constexpr uint64_t kSaturated = uint64_t(1) << 62;

uint64_t Add(uint64_t a, uint64_t b)
{
    return std::min(a + b, kSaturated);  // both are at most kSaturated
}

uint64_t Multiply(uint64_t a, uint64_t b)
{
    return b != 0 && a > kSaturated / b ? kSaturated : a * b;
}

// The index of the bracket closing the one at open, or tokens.size().
size_t Closing(std::span<const Token> tokens, size_t open)
{
    int depth = 0;
    for (size_t k = open; k < tokens.size(); ++k) {
        depth += tokens[k].text == "(" ? 1 : tokens[k].text == ")" ? -1 : 0;
        if (depth == 0)
            return k;
    }
    return tokens.size();
}

struct Macro {
    bool functionLike = false;
    std::vector<std::string_view> params;
    std::vector<Token> body;
    uint64_t mostParamUses = 0;  // of any one parameter in the body
};

// The macros defined so far and the estimated expansion of token runs.
class Expansion {
public:
    void Define(std::span<const Token> directive);
    void Undefine(std::string_view name)
    {
        macros.erase(name);
        weights.clear();
    }

    // The tokens tokens expand to, estimated; the parameters of the macro
    // being weighed count 0 (their arguments are counted at the call).
    uint64_t Weigh(std::span<const Token> tokens, const Macro* within = nullptr);
    // Appends what tokens expand to, as the preprocessor expands them but
    // for "##", whose halves stay apart. False, having stopped, once out
    // would pass limit tokens.
    bool Expand(std::span<const Token> tokens, std::vector<Token>& out, size_t limit);

private:
    uint64_t BodyWeight(std::string_view name, const Macro& macro);
    bool ExpandCall(std::string_view name, const Macro& macro, std::span<const Token> arguments,
                    std::vector<Token>& out, size_t limit);

    std::map<std::string_view, Macro> macros;
    std::map<std::string_view, uint64_t> weights;  // of bodies, until the next definition changes them
    std::set<std::string_view> expanding;
};

// directive: "define", the name, then "(" and the parameters when the
// bracket touches the name, then the body.
void Expansion::Define(std::span<const Token> directive)
{
    if (directive.size() < 2 || !directive[1].identifier)
        return;
    const Token& name = directive[1];
    Macro macro;
    size_t bodyStart = 2;
    const char* afterName = name.text.data() + name.text.size();
    if (directive.size() > 2 && directive[2].text == "(" && directive[2].text.data() == afterName) {
        macro.functionLike = true;
        bodyStart = std::min(Closing(directive, 2) + 1, directive.size());
        for (size_t k = 3; k + 1 < bodyStart; ++k)
            if (directive[k].identifier)
                macro.params.push_back(directive[k].text);
    }
    macro.body.assign(directive.begin() + long(bodyStart), directive.end());
    for (std::string_view param : macro.params) {
        const auto uses = std::count_if(macro.body.begin(), macro.body.end(),
                                        [param](const Token& token) { return token.text == param; });
        macro.mostParamUses = std::max(macro.mostParamUses, uint64_t(uses));
    }
    macros[name.text] = std::move(macro);
    weights.clear();
}

uint64_t Expansion::BodyWeight(std::string_view name, const Macro& macro)
{
    if (auto known = weights.find(name); known != weights.end())
        return known->second;
    expanding.insert(name);
    const uint64_t weight = Weigh(macro.body, &macro);
    expanding.erase(name);
    return weights[name] = weight;
}

uint64_t Expansion::Weigh(std::span<const Token> tokens, const Macro* within)
{
    uint64_t total = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        if (within && token.identifier &&
            std::find(within->params.begin(), within->params.end(), token.text) != within->params.end())
            continue;
        const auto found = token.identifier ? macros.find(token.text) : macros.end();
        if (found == macros.end() || expanding.contains(token.text)) {
            total = Add(total, 1);
        } else if (!found->second.functionLike) {
            total = Add(total, BodyWeight(found->first, found->second));
        } else if (k + 1 < tokens.size() && tokens[k + 1].text == "(") {
            const size_t close = Closing(tokens, k + 1);
            const uint64_t arguments = Weigh(tokens.subspan(k + 2, close - (k + 2)), within);
            total = Add(total, Add(BodyWeight(found->first, found->second),
                                   Multiply(found->second.mostParamUses, arguments)));
            k = close;
        } else {
            total = Add(total, 1);  // a function-like name without arguments stays as it is
        }
    }
    return total;
}

bool Expansion::Expand(std::span<const Token> tokens, std::vector<Token>& out, size_t limit)
{
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& token = tokens[k];
        const auto found = token.identifier ? macros.find(token.text) : macros.end();
        const bool call = found != macros.end() && found->second.functionLike;
        if (found == macros.end() || expanding.contains(token.text) ||
            (call && (k + 1 == tokens.size() || tokens[k + 1].text != "("))) {
            if (out.size() == limit)
                return false;
            out.push_back(token);
            continue;
        }
        std::span<const Token> arguments;
        if (call) {
            const size_t close = Closing(tokens, k + 1);
            arguments = tokens.subspan(k + 2, std::max(close, k + 2) - (k + 2));
            k = close;
        }
        if (!ExpandCall(found->first, found->second, arguments, out, limit))
            return false;
    }
    return true;
}

// The body with each parameter replaced by its argument, expanded first,
// then expanded again with the macro itself left as it is. An argument
// is expanded only when its parameter is used, so an unused one costs
// nothing whatever it would expand to.
bool Expansion::ExpandCall(std::string_view name, const Macro& macro, std::span<const Token> arguments,
                           std::vector<Token>& out, size_t limit)
{
    std::vector<std::span<const Token>> split;  // at the commas outside brackets
    for (size_t start = 0, k = 0, depth = 0; k <= arguments.size(); ++k) {
        if (k == arguments.size() || (depth == 0 && arguments[k].text == ",")) {
            split.push_back(arguments.subspan(start, k - start));
            start = k + 1;
        } else if (arguments[k].text == "(") {
            ++depth;
        } else if (arguments[k].text == ")" && depth > 0) {
            --depth;
        }
    }
    std::vector<Token> body;
    std::map<size_t, std::vector<Token>> expanded;  // by parameter
    for (const Token& token : macro.body) {
        const auto param = std::find(macro.params.begin(), macro.params.end(), token.text);
        if (!token.identifier || param == macro.params.end()) {
            body.push_back(token);
            continue;
        }
        const size_t index = size_t(param - macro.params.begin());
        if (index >= split.size())
            continue;  // a missing argument is empty
        if (!expanded.contains(index) && !Expand(split[index], expanded[index], limit))
            return false;
        if (body.size() + expanded[index].size() > limit)
            return false;
        body.insert(body.end(), expanded[index].begin(), expanded[index].end());
    }
    expanding.insert(name);
    const bool whole = Expand(body, out, limit);
    expanding.erase(name);
    return whole;
}

int DeepestNesting(const std::vector<Line>& lines)
{
    int deepest = 0;
    int depth = 0;
    for (const Line& line : lines) {
        if (line.directive)
            depth = 0;  // a directive's brackets stand on their own
        for (const Token& token : line.tokens) {
            const std::string_view t = token.text;
            depth += (t == "(" || t == "[" || t == "{") ? 1 : (t == ")" || t == "]" || t == "}") ? -1 : 0;
            deepest = std::max(deepest, depth);
        }
        if (line.directive)
            depth = 0;
    }
    return deepest;
}

// Names declared by "uniform" declarations: one, and one more for each
// comma outside brackets before the ";".
int CountUniforms(const std::vector<Line>& lines)
{
    int count = 0;
    bool inDeclaration = false;
    int depth = 0;
    for (const Line& line : lines) {
        if (line.directive)
            continue;
        for (const Token& token : line.tokens) {
            const std::string_view t = token.text;
            if (t == "uniform") {
                inDeclaration = true;
                depth = 0;
                ++count;
            } else if (inDeclaration) {
                depth += (t == "(" || t == "[") ? 1 : (t == ")" || t == "]") ? -1 : 0;
                count += t == "," && depth == 0 ? 1 : 0;
                inDeclaration = t != ";";
            }
        }
    }
    return count;
}

bool IsNumber(std::string_view t)
{
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return digit(t[0]) || (t[0] == '.' && t.size() > 1 && digit(t[1]));
}

// A number's value, a float one rounded up (int(1e8) is a size too).
uint64_t NumberBound(std::string_view t)
{
    const std::string text(t);
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex || text.find_first_of(".eE") == std::string::npos)
        return std::strtoull(text.c_str(), nullptr, 0);
    const double value = std::strtod(text.c_str(), nullptr);
    return value < double(kSaturated) ? uint64_t(std::ceil(std::max(value, 0.0))) : kSaturated;
}

// The names "const int NAME = ...;" gives a value, with a bound of it (or
// none, when the value is not a constant this reads).
using Constants = std::map<std::string_view, std::optional<uint64_t>>;

// An upper bound of a constant expression's value: the product of (n + 1)
// over its numbers n bounds every sum, difference, product, quotient,
// remainder, right shift and comparison of them, and the conversions
// int(), uint() and float() pass it on. A left shift, a complement, "##"
// or a built-in function of constants can make it anything: no bound,
// which passes every cap. The tokens are expanded, so names are constants,
// each bounded where it was defined. Empty when the tokens are not a
// constant this can read (a variable); such brackets index, they do not
// declare.
std::optional<uint64_t> ConstantBound(std::span<const Token> tokens, const Constants& constants)
{
    uint64_t bound = 1;
    bool unbounded = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string_view t = tokens[k].text;
        const bool called = k + 1 < tokens.size() && tokens[k + 1].text == "(";
        std::optional<uint64_t> value;
        if (IsNumber(t)) {
            value = NumberBound(t);
        } else if (t == "+" || t == "-" || t == "*" || t == "/" || t == "%" || t == "(" || t == ")" || t == ">" ||
                   t == "=" || t == "!" || t == "?" || t == ":" || t == "&" || t == "|" || t == "^") {
            continue;
        } else if (t == "<" || t == "~" || t == "#") {
            unbounded = unbounded || t != "<" || (k + 1 < tokens.size() && tokens[k + 1].text == "<");
            continue;
        } else if ((t == "int" || t == "uint" || t == "float") && called) {
            continue;
        } else if (auto constant = constants.find(t); constant != constants.end()) {
            value = constant->second;
        } else if (tokens[k].identifier && called) {
            unbounded = true;  // pow(10.0, 8.0), exp2(27.0)
            continue;
        }
        if (!value)
            return std::nullopt;
        bound = Multiply(bound, Add(std::min(*value, kSaturated), 1));
    }
    return unbounded ? kSaturated : bound;
}

void NoteConstant(std::span<const Token> statement, Constants& constants)
{
    if (statement.size() > 4 && statement[0].text == "const" && statement[1].text == "int" && statement[3].text == "=")
        constants[statement[2].text] = ConstantBound(statement.subspan(4, statement.size() - 5), constants);
}

// The scalar components one value of a type holds: vectors and matrices
// by their size, structs and blocks by their members, anything else 1.
uint64_t ComponentsOf(std::string_view type, const std::map<std::string_view, uint64_t>& structs)
{
    if (auto found = structs.find(type); found != structs.end())
        return found->second;
    const auto side = [](char c) { return c >= '2' && c <= '4' ? uint64_t(c - '0') : 0; };
    const size_t mat = type.find("mat");
    if (mat <= 1 && type.size() == mat + 4)  // mat3, dmat4
        return std::max<uint64_t>(side(type[mat + 3]) * side(type[mat + 3]), 1);
    if (mat <= 1 && type.size() == mat + 6 && type[mat + 4] == 'x')  // mat4x3
        return std::max<uint64_t>(side(type[mat + 3]) * side(type[mat + 5]), 1);
    const size_t vec = type.find("vec");
    if (vec <= 1 && type.size() == vec + 4)  // vec4, ivec2, dvec3
        return std::max<uint64_t>(side(type[vec + 3]), 1);
    return 1;
}

bool EndsStatement(std::string_view token)
{
    return token == ";" || token == "{" || token == "}";
}

// Where the brackets starting at k end: k when none starts there.
size_t PastSizes(std::span<const Token> tokens, size_t k)
{
    for (int depth = 0; k < tokens.size() && (depth > 0 || tokens[k].text == "["); ++k)
        depth += tokens[k].text == "[" ? 1 : tokens[k].text == "]" ? -1 : 0;
    return k;
}

// Walks the text's statements as the preprocessor leaves them, so that an
// array costs what the driver makes of it: a declaration brings its type's
// scalar components (through struct and block members, arrays of structs
// holding arrays, ...) times each of its sizes, and every other bracket
// holding a constant (an index, which can size an unsized array) its
// bound. All of it is added up over the text; a struct's members count
// once where it is defined, and again in every declaration of it.
class Declarations {
public:
    void Feed(const Token& token)
    {
        statement.push_back(token);
        if (EndsStatement(token.text))
            EndStatement();
    }
    uint64_t Components() const { return total; }

private:
    struct Scope {
        bool type;              // the members of a struct or block
        std::string_view name;  // of the struct or block; empty for code and anonymous structs
        uint64_t components = 0;
    };

    void EndStatement();
    uint64_t Declaration(std::span<const Token> tokens, std::optional<uint64_t> declared);
    uint64_t Parameters(std::span<const Token> tokens);
    uint64_t Sizes(std::span<const Token> tokens, size_t& k);
    uint64_t Indices() const;
    void Count(uint64_t components);

    Constants constants;
    std::map<std::string_view, uint64_t> structs;  // components of the structs and blocks defined so far
    std::vector<Scope> scopes;                     // the braces open here
    std::optional<uint64_t> closedType;            // a struct just closed, whose declarators come next
    std::vector<Token> statement;
    std::vector<bool> sizes;  // of statement: the brackets read as a declaration's sizes
    uint64_t total = 0;
};

// "struct S {", "struct {", "uniform Block {", "layout(std140) uniform B {"
// open members; "void main() {", "else {" and "x = {" open code.
bool OpensType(std::span<const Token> head)
{
    return !head.empty() && head.back().identifier && (head.size() > 1 || head.back().text == "struct");
}

void Declarations::EndStatement()
{
    const std::string_view end = statement.back().text;
    const std::span<const Token> head(statement.data(), statement.size() - 1);
    const std::optional<uint64_t> declared = std::exchange(closedType, std::nullopt);
    sizes.assign(statement.size(), false);
    if (end == "}") {
        if (!scopes.empty()) {
            const Scope closed = scopes.back();
            scopes.pop_back();
            if (closed.type) {
                if (!closed.name.empty())
                    structs[closed.name] = closed.components;
                closedType = closed.components;
            }
        }
    } else if (end == "{" && OpensType(head)) {
        scopes.push_back({true, head.back().text == "struct" ? std::string_view{} : head.back().text});
    } else {
        NoteConstant(statement, constants);
        Count(Declaration(head, declared));
        if (end == "{")
            scopes.push_back({false, {}});
    }
    Count(Indices());
    statement.clear();
}

// "[qualifiers] TYPE[sizes] NAME[sizes] [= value], NAME[sizes] ...", or
// after a struct's closing brace (declared) its declarators alone. The
// qualifiers, the type and the first name are a run of words ("return a",
// taken for one, costs what an index would). A function's parameters are
// declarations of their own. 0 when nothing is declared.
uint64_t Declarations::Declaration(std::span<const Token> tokens, std::optional<uint64_t> declared)
{
    size_t k = 0;
    uint64_t components = 0;
    if (declared) {
        components = *declared;
    } else {
        size_t words = 0;
        while (k < tokens.size()) {
            if (tokens[k].text == "layout" && k + 1 < tokens.size() && tokens[k + 1].text == "(") {
                k = std::min(Closing(tokens, k + 1) + 1, tokens.size());
            } else if (tokens[k].identifier) {
                ++words, ++k;
            } else {
                break;
            }
        }
        const size_t afterSizes = PastSizes(tokens, k);
        if (words > 0 && afterSizes > k && afterSizes < tokens.size() && tokens[afterSizes].identifier) {
            components = Multiply(ComponentsOf(tokens[k - 1].text, structs), Sizes(tokens, k));  // "float[3] a"
        } else if (words >= 2) {
            components = ComponentsOf(tokens[k - 2].text, structs);
            --k;  // back to the name
        } else {
            return 0;  // an expression, a call, a bare type
        }
    }
    uint64_t brought = 0;
    while (k < tokens.size() && tokens[k].identifier) {
        ++k;  // the name
        if (k < tokens.size() && tokens[k].text == "(") {
            const size_t close = Closing(tokens, k);
            return Add(brought, Parameters(tokens.subspan(k + 1, std::max(close, k + 1) - (k + 1))));
        }
        brought = Add(brought, Multiply(components, Sizes(tokens, k)));
        for (int depth = 0; k < tokens.size() && !(depth == 0 && tokens[k].text == ","); ++k) {
            const std::string_view t = tokens[k].text;  // an initializer
            depth += (t == "(" || t == "[" || t == "{") ? 1 : (t == ")" || t == "]" || t == "}") ? -1 : 0;
        }
        if (k < tokens.size())
            ++k;  // the comma
    }
    return brought;
}

uint64_t Declarations::Parameters(std::span<const Token> tokens)
{
    uint64_t brought = 0;
    for (size_t start = 0, k = 0, depth = 0; k <= tokens.size(); ++k) {
        if (k == tokens.size() || (depth == 0 && tokens[k].text == ",")) {
            brought = Add(brought, Declaration(tokens.subspan(start, k - start), std::nullopt));
            start = k + 1;
        } else if (tokens[k].text == "(" || tokens[k].text == "[") {
            ++depth;
        } else if ((tokens[k].text == ")" || tokens[k].text == "]") && depth > 0) {
            --depth;
        }
    }
    return brought;
}

// The product of the sizes "[a][b]..." starting at k, each by its bound (1
// when empty or not a constant); k ends past them.
uint64_t Declarations::Sizes(std::span<const Token> tokens, size_t& k)
{
    uint64_t product = 1;
    while (k < tokens.size() && tokens[k].text == "[") {
        sizes[size_t(&tokens[k] - statement.data())] = true;
        size_t close = k + 1;
        for (int depth = 0; close < tokens.size() && !(depth == 0 && tokens[close].text == "]"); ++close)
            depth += tokens[close].text == "[" ? 1 : tokens[close].text == "]" ? -1 : 0;
        const auto bound = ConstantBound(tokens.subspan(k + 1, close - k - 1), constants);
        product = Multiply(product, bound.value_or(1));
        k = std::min(close + 1, tokens.size());
    }
    return product;
}

// The bounds of the constants in the statement's other brackets.
uint64_t Declarations::Indices() const
{
    uint64_t indices = 0;
    for (size_t k = 0; k < statement.size(); ++k) {
        if (statement[k].text != "[" || sizes[k])
            continue;
        size_t close = k + 1;
        while (close < statement.size() && statement[close].text != "]" && statement[close].text != "[")
            ++close;
        const std::span<const Token> inside(statement.data() + k + 1, close - k - 1);
        if (auto bound = ConstantBound(inside, constants))
            indices = Add(indices, *bound);
    }
    return indices;
}

void Declarations::Count(uint64_t components)
{
    total = Add(total, components);
    if (!scopes.empty() && scopes.back().type)
        scopes.back().components = Add(scopes.back().components, components);
}

// Walks the lines in order, so each statement is weighed and expanded with
// the macros defined before it.
std::string CheckExpansion(const std::vector<Line>& lines, const ShaderSourceCaps& caps)
{
    Expansion expansion;
    Declarations declarations;
    std::vector<Token> statement, expanded;
    uint64_t total = 0;
    const std::string statementCap = "a statement expands to more than " + std::to_string(caps.statementTokens) + " tokens";
    const std::string expandedCap = "the text expands to more than " + std::to_string(caps.expandedTokens) + " tokens";
    for (const Line& line : lines) {
        if (line.directive) {
            if (!line.tokens.empty() && line.tokens[0].text == "define")
                expansion.Define(line.tokens);
            else if (line.tokens.size() > 1 && line.tokens[0].text == "undef")
                expansion.Undefine(line.tokens[1].text);
            continue;
        }
        for (const Token& token : line.tokens) {
            statement.push_back(token);
            if (!EndsStatement(token.text))
                continue;
            const uint64_t weight = expansion.Weigh(statement);
            if (weight > caps.statementTokens)
                return statementCap;
            total = Add(total, weight);
            if (total > caps.expandedTokens)
                return expandedCap;
            expanded.clear();
            if (!expansion.Expand(statement, expanded, caps.statementTokens))
                return statementCap;  // the estimate fell short: a macro named by an argument
            for (const Token& piece : expanded)
                declarations.Feed(piece);
            if (declarations.Components() > caps.arrayElements)
                return "arrays hold more than " + std::to_string(caps.arrayElements) + " elements";
            statement.clear();
        }
    }
    total = Add(total, expansion.Weigh(statement));
    return total > caps.expandedTokens ? expandedCap : std::string();
}

}  // namespace

std::string CheckShaderSource(std::string_view text, const ShaderSourceCaps& caps)
{
    if (text.size() > caps.bytes)
        return "the text is larger than " + std::to_string(caps.bytes) + " bytes";
    if (std::count(text.begin(), text.end(), '\n') >= caps.lines)
        return "the text has more than " + std::to_string(caps.lines) + " lines";
    const std::vector<Line> lines = SplitLines(text);
    const auto defines = std::count_if(lines.begin(), lines.end(), [](const Line& line) {
        return line.directive && !line.tokens.empty() && line.tokens[0].text == "define";
    });
    if (defines > caps.defines)
        return "the text has more than " + std::to_string(caps.defines) + " #define lines";
    if (CountUniforms(lines) > caps.uniforms)
        return "the text declares more than " + std::to_string(caps.uniforms) + " uniforms";
    if (DeepestNesting(lines) > caps.nesting)
        return "brackets nest more than " + std::to_string(caps.nesting) + " deep";
    return CheckExpansion(lines, caps);
}
