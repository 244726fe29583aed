// Model files come from strangers, and the importer trusts them: a crafted
// file can crash it, overflow its stack, or make it allocate gigabytes and
// compute for minutes. So a conversion runs in a child process with a
// processor-time and a memory limit; whatever happens there, mrzconv
// survives it and says in one line what happened.
#pragma once

#include "ConvertOptions.h"

#include <functional>
#include <string>

namespace Mrzconv {

// Runs work in a child process under limits and returns its exit code.
// When the child is killed (a crash, the time limit) or runs out of
// memory, returns 1 after one line naming file and the reason.
int RunContained(const WorkLimits& limits, const std::string& file, const std::function<int()>& work);

}  // namespace Mrzconv
