#include "Gfx/ShaderSourceCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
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
    const Macro* Find(std::string_view name) const
    {
        auto found = macros.find(name);
        return found == macros.end() ? nullptr : &found->second;
    }

private:
    uint64_t BodyWeight(std::string_view name, const Macro& macro);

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

// The names "const int NAME = ...;" gives a value, with that value's tokens.
using Constants = std::map<std::string_view, std::vector<Token>>;

void NoteConstant(std::span<const Token> statement, Constants& constants)
{
    if (statement.size() > 4 && statement[0].text == "const" && statement[1].text == "int" && statement[3].text == "=")
        constants[statement[2].text].assign(statement.begin() + 4, statement.end() - 1);
}

// An upper bound of a constant expression's value: the product of (n + 1)
// over its numbers n bounds every sum, difference, product and quotient of
// them. Empty when the tokens are not a constant this can read (a variable,
// a function call); such brackets index, they do not declare.
std::optional<uint64_t> ConstantBound(std::span<const Token> tokens, const Expansion& expansion,
                                      const Constants& constants, int depth = 0)
{
    constexpr int kDeepestName = 16;  // names standing for names standing for ...
    uint64_t bound = 1;
    for (const Token& token : tokens) {
        const std::string_view t = token.text;
        std::optional<uint64_t> value;
        if (std::isdigit(static_cast<unsigned char>(t[0]))) {
            value = std::strtoull(std::string(t).c_str(), nullptr, 0);
        } else if (t == "+" || t == "-" || t == "*" || t == "/" || t == "(" || t == ")") {
            continue;
        } else if (const Macro* macro = expansion.Find(t); macro && !macro->functionLike && depth < kDeepestName) {
            value = ConstantBound(macro->body, expansion, constants, depth + 1);
        } else if (auto constant = constants.find(t); constant != constants.end() && depth < kDeepestName) {
            value = ConstantBound(constant->second, expansion, constants, depth + 1);
        }
        if (!value)
            return std::nullopt;
        bound = Multiply(bound, Add(std::min(*value, kSaturated), 1));
    }
    return bound;
}

// The bounds of the constants in the statement's brackets, added up.
uint64_t ArrayElements(std::span<const Token> statement, const Expansion& expansion, const Constants& constants)
{
    uint64_t total = 0;
    for (size_t k = 0; k < statement.size(); ++k) {
        if (statement[k].text != "[")
            continue;
        size_t close = k + 1;
        while (close < statement.size() && statement[close].text != "]" && statement[close].text != "[")
            ++close;
        if (auto bound = ConstantBound(statement.subspan(k + 1, close - k - 1), expansion, constants))
            total = Add(total, *bound);
    }
    return total;
}

bool EndsStatement(std::string_view token)
{
    return token == ";" || token == "{" || token == "}";
}

// Walks the lines in order, so each statement is weighed with the macros
// defined before it.
std::string CheckExpansion(const std::vector<Line>& lines, const ShaderSourceCaps& caps)
{
    Expansion expansion;
    Constants constants;
    std::vector<Token> statement;
    uint64_t total = 0;
    uint64_t elements = 0;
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
                return "a statement expands to more than " + std::to_string(caps.statementTokens) + " tokens";
            total = Add(total, weight);
            NoteConstant(statement, constants);
            elements = Add(elements, ArrayElements(statement, expansion, constants));
            if (elements > caps.arrayElements)
                return "arrays hold more than " + std::to_string(caps.arrayElements) + " elements";
            statement.clear();
        }
    }
    total = Add(total, expansion.Weigh(statement));
    if (total > caps.expandedTokens)
        return "the text expands to more than " + std::to_string(caps.expandedTokens) + " tokens";
    return {};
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
