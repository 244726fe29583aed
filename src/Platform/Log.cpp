#include "Platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

FILE* output = nullptr;  // null: standard output, which is not a constant

thread_local const LogProblemListener* currentSink = nullptr;  // see LogSinkScope

FILE* Output()
{
    return output ? output : stdout;
}

enum class Level { Info, Problem };

void Write(const char* prefix, Level level, const char* format, va_list args)
{
    char message[4096];  // longer messages are cut at 4095 characters
    vsnprintf(message, sizeof message, format, args);
    for (size_t length = strlen(message); length > 0 && message[length - 1] == '\n'; --length)
        message[length - 1] = '\0';
    fprintf(Output(), "%s %s\n\n", prefix, message);
    fflush(Output());  // complete even when the process ends with an immediate exit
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
    va_list args;
    va_start(args, format);
    vfprintf(Output(), format, args);
    va_end(args);
    fflush(Output());
}

void PrintOutError(const char* format, ...)
{
    char message[4096];  // as a log entry, cut at 4095 characters
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    fputs(message, Output());
    fflush(Output());
    if (currentSink)
        (*currentSink)("[ERR]", message);
}
