// Test stand-ins for entries of the GL extension table. A GLSpy put in front
// of an entry for its scope logs each call as text, e.g.
// glUniform4f(2, 1, 0, 0, 1) or glGetUniformLocation(3, "color"), and
// forwards it to the real entry point, so GL state stays real.
#pragma once

#include "Gfx/GLExtensions.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

inline std::vector<std::string>& GLCallLog()
{
    static std::vector<std::string> log;
    return log;
}

// Calls in the log whose text starts with prefix.
inline std::vector<std::string> GLCallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : GLCallLog())
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

template <typename T>
std::string FormatGLArgument(T value)
{
    std::ostringstream text;
    if constexpr (std::is_same_v<T, const GLchar*>)
        text << '"' << value << '"';
    else if constexpr (std::is_same_v<T, const GLfloat*>)
        text << '&' << value[0];  // first element of a uniform array
    else if constexpr (std::is_pointer_v<T>)
        text << reinterpret_cast<uintptr_t>(value);  // a byte offset into a bound buffer
    else if constexpr (std::is_same_v<T, GLboolean>)
        text << int{value};
    else
        text << value;
    return text.str();
}

template <auto& entry, typename Function = std::remove_reference_t<decltype(entry)>>
class GLSpy;

template <auto& entry, typename Result, typename... Args>
class GLSpy<entry, Result (*)(Args...)> {
public:
    explicit GLSpy(const char* name)
    {
        label = name;
        real = entry;
        entry = &Call;
    }
    ~GLSpy() { entry = real; }
    GLSpy(const GLSpy&) = delete;
    GLSpy& operator=(const GLSpy&) = delete;

private:
    static Result Call(Args... args)
    {
        std::string text = std::string(label) + "(";
        const char* separator = "";
        ((text += separator + FormatGLArgument(args), separator = ", "), ...);
        GLCallLog().push_back(text + ")");
        return real(args...);
    }

    static inline Result (*real)(Args...) = nullptr;
    static inline const char* label = "";
};

// GL_SPY(glUseProgram) declares a spy named spy_glUseProgram.
#define GL_SPY(name) GLSpy<name> spy_##name{#name}
