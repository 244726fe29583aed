#include "App/StrictMode.h"

#include "Demo/DemoContext.h"

#include <cstdio>
#include <cstdlib>

namespace {

void StopAtOnce(const char* message)
{
    std::string line = message;
    while (!line.empty() && line.back() == '\n')  // some entries end in their own line feed
        line.pop_back();
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: --strict: stopping at the first error: %s\n", line.c_str());
    std::_Exit(kStrictExitCode);  // the window and GL are mid-frame; nothing of theirs needs saving
}

}  // namespace

void StopAtFirstError(DemoContext& context)
{
    context.SetErrorHook(StopAtOnce);
}

std::string StrictFailure(const DemoContext& context, bool strict)
{
    return strict ? context.FirstError() : std::string();
}
