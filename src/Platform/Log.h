// The log: one printf-style function per level, on standard output unless
// SetLogOutput names another stream.
// Every entry is "[ERR] ", "[WRN] " or "[INF] ", the message, a line feed and
// one more line feed. Line feeds that end a message (a driver's info log, a
// script's error text) are dropped first, so that every entry ends with one
// empty line, not more. Messages longer than 4095 characters are cut.
// The debug level exists so call sites can keep their notes; it prints nothing.
#pragma once

#include <cstdio>
#include <functional>

#define ASTER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

void LogError(const char* format, ...) ASTER_PRINTF(1, 2);
void LogWarning(const char* format, ...) ASTER_PRINTF(1, 2);
void LogInfo(const char* format, ...) ASTER_PRINTF(1, 2);
void LogDebug(const char* format, ...) ASTER_PRINTF(1, 2);

// Direct messages that are not log entries (the banner, the framebuffer and
// GUI shader messages) go through here so they are flushed like the log.
void PrintOut(const char* format, ...) ASTER_PRINTF(1, 2);

// A direct message that reports an error ("ERROR: ..." of a script): printed
// as PrintOut prints it, and handed to the error hook as an error entry is.
void PrintOutError(const char* format, ...) ASTER_PRINTF(1, 2);

// Where log entries and PrintOut go from now on. A tool whose standard
// output is its result (a listing) sends the log to standard error.
void SetLogOutput(FILE* stream);

// Called with "[ERR]" or "[WRN]" and the message of every error and warning
// entry and of PrintOutError, after it is written.
using LogProblemListener = std::function<void(const char* level, const char* message)>;

// Where the problems of one piece of work go besides the log: a demo's
// context hears what is logged while the demo works (its first error for
// --strict, the lines of the --dev overlay), so two demos in one process
// hear only their own. The sink hears the entries of the thread that made
// the scope, until the scope ends; an inner scope hears alone.
class LogSinkScope {
public:
    explicit LogSinkScope(const LogProblemListener& sink);
    ~LogSinkScope();
    LogSinkScope(const LogSinkScope&) = delete;
    LogSinkScope& operator=(const LogSinkScope&) = delete;

private:
    const LogProblemListener* previous;
};
