#include "App/StrictMode.h"

#include "Platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex mutex;  // errors may come from worker threads
std::string firstError;

// Some entries end in their own line feed.
std::string OneLine(const char* message)
{
    std::string line = message;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

void StopAtOnce(const char* message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: --strict: stopping at the first error: %s\n", OneLine(message).c_str());
    std::_Exit(kStrictExitCode);  // the window and GL are mid-frame; nothing of theirs needs saving
}

void RememberFirst(const char* message)
{
    std::lock_guard lock(mutex);
    if (firstError.empty())
        firstError = OneLine(message);
}

}  // namespace

void EnableStrict(StrictStop stop)
{
    SetLogErrorHook(stop == StrictStop::AtOnce ? StopAtOnce : RememberFirst);
}

std::string StrictFailure()
{
    std::lock_guard lock(mutex);
    return firstError;
}
