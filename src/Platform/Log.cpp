#include "Platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

FILE* output = nullptr;  // null: standard output, which is not a constant

thread_local const LogProblemListener* currentSink = nullptr;  // see LogSinkScope

enum class Level { Info, Problem };

// In a browser the console is the log: errors go to console.error, where
// a page and its tests look for them, everything else to console.log.
#ifdef __EMSCRIPTEN__
void WriteText(const char* text, bool error)
{
    emscripten_log(EM_LOG_CONSOLE | (error ? EM_LOG_ERROR : 0), "%s", text);
}
#else
FILE* Output()
{
    return output ? output : stdout;
}

void WriteText(const char* text, bool)
{
    fputs(text, Output());
    fflush(Output());  // complete even when the process ends with an immediate exit
}
#endif

void Write(const char* prefix, Level level, const char* format, va_list args)
{
    char message[4096];  // longer messages are cut at 4095 characters
    vsnprintf(message, sizeof message, format, args);
    for (size_t length = strlen(message); length > 0 && message[length - 1] == '\n'; --length)
        message[length - 1] = '\0';
    char entry[sizeof message + 16];
    snprintf(entry, sizeof entry, "%s %s\n\n", prefix, message);
    WriteText(entry, std::strcmp(prefix, "[ERR]") == 0);
    if (currentSink && level == Level::Problem)
        (*currentSink)(prefix, message);
}

}  // namespace

void SetLogOutput(FILE* stream)
{
    output = stream;
}

LogSinkScope::LogSinkScope(const LogProblemListener& sink) : previous(currentSink)
{
    currentSink = &sink;
}

LogSinkScope::~LogSinkScope()
{
    currentSink = previous;
}

void LogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write("[ERR]", Level::Problem, format, args);
    va_end(args);
}

void LogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write("[WRN]", Level::Problem, format, args);
    va_end(args);
}

void LogInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Write("[INF]", Level::Info, format, args);
    va_end(args);
}

void LogDebug(const char*, ...) {}

void PrintOut(const char* format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    WriteText(message, false);
}

void PrintOutError(const char* format, ...)
{
    char message[4096];  // as a log entry, cut at 4095 characters
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    WriteText(message, true);
    if (currentSink)
        (*currentSink)("[ERR]", message);
}
